# Run by CTest: installs BUILD_DIR into PREFIX and checks the result.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(content ${PREFIX}/share/grove-cleave/content)
set(bundles ${PREFIX}/share/grove-cleave/bundles)
foreach(f bin/grove-cleave bin/grovectl bin/grove-backend share/applications/grove-cleave.desktop
          share/icons/hicolor/scalable/apps/grove-cleave.svg share/grove-cleave/content/atlases/hud.atlas.json
          share/grove-cleave/content/audio/sound_groups.json share/grove-cleave/bundles/ab_data/ab_manifest
          share/grove-cleave/bundles/ab_data/ab_manifest_meta.json ${VIDEO_MODULE})
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

foreach(exe grove-cleave grovectl grove-backend)
    execute_process(COMMAND ${READELF} -S ${PREFIX}/bin/${exe} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.symtab|\\.debug_info")
        message(FATAL_ERROR "${exe} is installed with its symbols")
    endif()
endforeach()

# FFmpeg comes with the video decoder's module on the first video, not with the game.
execute_process(COMMAND ${READELF} -d ${PREFIX}/bin/grove-cleave OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "libav|libsw")
    message(FATAL_ERROR "grove-cleave links FFmpeg itself")
endif()

# The installed checker reads the installed content, and finds it complete.
execute_process(COMMAND ${PREFIX}/bin/grovectl content check OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${content}: no problems found")
    message(FATAL_ERROR "grovectl content check in the prefix: ${rc}\n${out}")
endif()

# The installed game starts and plays from it.
execute_process(COMMAND ${PREFIX}/bin/grove-cleave --headless --autoplay --frames 120 --log-level warning
    --data-dir ${PREFIX}/saves OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames=120")
    message(FATAL_ERROR "the installed game failed: ${rc}\n${out}\n${err}")
endif()

# The installed bundles are whole (grovectl looks for them beside the installed content), and the installed game
# starts from them: its play scene reads the start-up bundles' files it placed in the data folder, the character's
# bundle out of its archive.
execute_process(COMMAND ${PREFIX}/bin/grovectl bundle verify OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${bundles}: no problems found")
    message(FATAL_ERROR "grovectl bundle verify in the prefix: ${rc}\n${out}")
endif()
execute_process(COMMAND ${PREFIX}/bin/grove-cleave --headless --autoplay --frames 600 --log-level warning
    --bundles ${bundles} --data-dir ${PREFIX}/saves-bundled OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames=600" OR NOT EXISTS ${PREFIX}/saves-bundled/bundle-content/bundle_content.json
   OR NOT EXISTS ${PREFIX}/saves-bundled/bundle-content/data/tuning/player_stats.json OR err MATCHES "\\[error\\]")
    message(FATAL_ERROR "the installed game failed from the installed bundles: ${rc}\n${out}\n${err}")
endif()

# The installed game plays a video through the installed module: the tour watches the bonus video.
execute_process(COMMAND ${PREFIX}/bin/grove-cleave --headless --autoplay --autoplay-plan tour --seed 3 --frames 6000
    --log-level warning --data-dir ${PREFIX}/saves-tour --events-out ${PREFIX}/tour.jsonl
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${PREFIX}/tour.jsonl tour)
if(NOT rc EQUAL 0 OR NOT tour MATCHES "\"event\":\"video\",\"for\":\"bonus\",\"completed\":true" OR err MATCHES "\\[error\\]")
    message(FATAL_ERROR "the installed game did not play the bonus video: ${rc}\n${out}\n${err}")
endif()

file(GLOB_RECURSE installedBundles ${bundles}/*)
set(bundleBytes 0)
foreach(f IN LISTS installedBundles)
    file(SIZE ${f} size)
    math(EXPR bundleBytes "${bundleBytes} + ${size}")
endforeach()
math(EXPR bundleMb "${bundleBytes} / 1048576")
message(STATUS "installed content bundles: ${bundleMb} MiB")

file(GLOB_RECURSE installed ${PREFIX}/bin/* ${PREFIX}/${VIDEO_MODULE} ${content}/*)
set(bytes 0)
foreach(f IN LISTS installed)
    file(SIZE ${f} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR mb "${bytes} / 1048576")
message(STATUS "installed game and content: ${mb} MiB")
if(mb GREATER 40)
    message(FATAL_ERROR "the installed game and content take ${mb} MiB, more than 40")
endif()
