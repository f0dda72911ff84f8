# Run by CTest: installs BUILD_DIR into PREFIX and checks the result.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(content ${PREFIX}/share/grove-cleave/content)
foreach(f bin/grove-cleave bin/grovectl bin/grove-backend share/applications/grove-cleave.desktop
          share/icons/hicolor/scalable/apps/grove-cleave.svg share/grove-cleave/content/atlases/hud.atlas.json
          share/grove-cleave/content/audio/sound_groups.json)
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

file(GLOB_RECURSE installed ${PREFIX}/bin/* ${content}/*)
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
