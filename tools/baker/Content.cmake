# Bakes content/ into ${CMAKE_BINARY_DIR}/content/: one command per atlas, data asset, sound and font,
# so a change rebuilds only what it feeds. The `content` target is part of every build.
set(GROVE_CONTENT_SRC ${PROJECT_SOURCE_DIR}/content)
set(GROVE_CONTENT_OUT ${CMAKE_BINARY_DIR}/content)
set(GROVE_DISPLAY_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf CACHE FILEPATH
    "Rounded display face (OFL) subset for Latin text")
set(GROVE_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc CACHE FILEPATH
    "Noto Sans CJK collection; face GROVE_CJK_FACE is Simplified Chinese")
set(GROVE_CJK_FACE 2 CACHE STRING "Face index of Simplified Chinese in GROVE_CJK_FONT")

# Fontconfig (under librsvg's text) keeps its caches until exit, which LeakSanitizer reports in the
# asan build; the bake steps are not where we look for leaks.
set(baker ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:grove-baker>)
set(content_outputs "")

# Atlases: every folder art/NAME with an atlas.json.
file(GLOB atlas_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/art/*)
list(SORT atlas_dirs)
foreach(dir IN LISTS atlas_dirs)
    if(NOT EXISTS ${dir}/atlas.json)
        continue()
    endif()
    get_filename_component(name ${dir} NAME)
    file(GLOB_RECURSE svgs CONFIGURE_DEPENDS ${dir}/*.svg)
    list(SORT svgs)
    set(out ${GROVE_CONTENT_OUT}/atlases/${name}.atlas.json ${GROVE_CONTENT_OUT}/atlases/${name}_half.atlas.json)
    add_custom_command(OUTPUT ${out}
        COMMAND ${baker} atlas --src ${GROVE_CONTENT_SRC} --name ${name} --out ${GROVE_CONTENT_OUT}
        DEPENDS grove-baker ${dir}/atlas.json ${svgs}
        COMMENT "Baking atlas ${name}" VERBATIM)
    list(APPEND content_outputs ${out})
endforeach()

# Schemas travel with the content so `grovectl content check` can validate an installed directory.
file(GLOB schema_files CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/schemas/*.json)
list(SORT schema_files)
foreach(schema IN LISTS schema_files)
    get_filename_component(name ${schema} NAME)
    add_custom_command(OUTPUT ${GROVE_CONTENT_OUT}/schemas/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${schema} ${GROVE_CONTENT_OUT}/schemas/${name}
        DEPENDS ${schema} VERBATIM)
    list(APPEND content_outputs ${GROVE_CONTENT_OUT}/schemas/${name})
endforeach()

# Data assets, locale tables and the sound-group table: validated, then copied.
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/data/*.json ${GROVE_CONTENT_SRC}/locale/*.json)
list(APPEND data_files ${GROVE_CONTENT_SRC}/audio/sound_groups.json)
list(SORT data_files)
foreach(file IN LISTS data_files)
    file(RELATIVE_PATH rel ${GROVE_CONTENT_SRC} ${file})
    add_custom_command(OUTPUT ${GROVE_CONTENT_OUT}/${rel}
        COMMAND ${baker} data --src ${GROVE_CONTENT_SRC} --file ${rel} --out ${GROVE_CONTENT_OUT}
        DEPENDS grove-baker ${file} ${schema_files}
        COMMENT "Validating ${rel}" VERBATIM)
    list(APPEND content_outputs ${GROVE_CONTENT_OUT}/${rel})
endforeach()

# Skeletons: each is checked against the baked atlas its "atlas" field names, then copied.
file(GLOB_RECURSE skeleton_files CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/skeletons/*.json)
list(SORT skeleton_files)
foreach(file IN LISTS skeleton_files)
    file(RELATIVE_PATH rel ${GROVE_CONTENT_SRC} ${file})
    # The atlas a skeleton draws from is read at configure time, so editing the file reconfigures.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} skeleton_text)
    string(JSON skeleton_atlas ERROR_VARIABLE skeleton_json_error GET "${skeleton_text}" atlas)
    set(skeleton_deps "")
    if(NOT skeleton_json_error AND EXISTS ${GROVE_CONTENT_SRC}/art/${skeleton_atlas}/atlas.json)
        set(skeleton_deps ${GROVE_CONTENT_OUT}/atlases/${skeleton_atlas}.atlas.json)
    endif()
    add_custom_command(OUTPUT ${GROVE_CONTENT_OUT}/${rel}
        COMMAND ${baker} skeleton --src ${GROVE_CONTENT_SRC} --file ${rel} --out ${GROVE_CONTENT_OUT}
        DEPENDS grove-baker ${file} ${skeleton_deps}
        COMMENT "Checking skeleton ${rel}" VERBATIM)
    list(APPEND content_outputs ${GROVE_CONTENT_OUT}/${rel})
endforeach()

# Sounds: audio/sfx/X.json -> sfx/X.wav, audio/music/X.json -> music/X.ogg.
foreach(kind sfx music)
    file(GLOB_RECURSE recipes CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/audio/${kind}/*.json)
    list(SORT recipes)
    foreach(recipe IN LISTS recipes)
        file(RELATIVE_PATH rel ${GROVE_CONTENT_SRC} ${recipe})
        file(RELATIVE_PATH sub ${GROVE_CONTENT_SRC}/audio ${recipe})
        string(REGEX REPLACE "\\.json$" "" sub ${sub})
        if(kind STREQUAL "music")
            set(out ${GROVE_CONTENT_OUT}/${sub}.ogg)
        else()
            set(out ${GROVE_CONTENT_OUT}/${sub}.wav)
        endif()
        add_custom_command(OUTPUT ${out}
            COMMAND ${baker} sound --src ${GROVE_CONTENT_SRC} --recipe ${rel} --out ${GROVE_CONTENT_OUT}
            DEPENDS grove-baker ${recipe}
            COMMENT "Synthesising ${rel}" VERBATIM)
        list(APPEND content_outputs ${out})
    endforeach()
endforeach()

# Fonts: the display face gets every locale's characters it has; the CJK face those of the Chinese table.
file(GLOB locale_files CONFIGURE_DEPENDS ${GROVE_CONTENT_SRC}/locale/*.json)
list(SORT locale_files)
set(font_locale_args "")
foreach(locale IN LISTS locale_files)
    list(APPEND font_locale_args --locale ${locale})
endforeach()
set(font_extra "×…")
add_custom_command(OUTPUT ${GROVE_CONTENT_OUT}/fonts/display.ttf
    COMMAND ${baker} font --font ${GROVE_DISPLAY_FONT} ${font_locale_args} --extra ${font_extra}
            --out ${GROVE_CONTENT_OUT}/fonts/display.ttf
    DEPENDS grove-baker ${locale_files} COMMENT "Subsetting the display font" VERBATIM)
add_custom_command(OUTPUT ${GROVE_CONTENT_OUT}/fonts/cjk.otf
    COMMAND ${baker} font --font ${GROVE_CJK_FONT} --face ${GROVE_CJK_FACE}
            --locale ${GROVE_CONTENT_SRC}/locale/zh-cn.json --extra ${font_extra}
            --out ${GROVE_CONTENT_OUT}/fonts/cjk.otf
    DEPENDS grove-baker ${GROVE_CONTENT_SRC}/locale/zh-cn.json COMMENT "Subsetting the CJK font" VERBATIM)
list(APPEND content_outputs ${GROVE_CONTENT_OUT}/fonts/display.ttf ${GROVE_CONTENT_OUT}/fonts/cjk.otf)

# The whole directory must pass the same check that grovectl runs, or the build fails.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/content.checked
    COMMAND ${baker} check --content-dir ${GROVE_CONTENT_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/content.checked
    DEPENDS grove-baker ${content_outputs} COMMENT "Checking baked content" VERBATIM)
add_custom_target(content ALL DEPENDS ${CMAKE_BINARY_DIR}/content.checked)

# The promotional clip (docs/content-pipeline.md): the game's own automatic play from its first rage, drawn
# headless at 360x640 through the screenshot option, 180 pictures (every second frame of 6 s at 60 frames a second),
# encoded at 30 frames a second with its synthesised jingle. It is drawn again when the checked content or the
# jingle changes, not when code does (the game's target is only an order dependency).
set(GROVE_CLIP ${GROVE_CONTENT_OUT}/video/promo.mp4)
set(clip_work ${CMAKE_BINARY_DIR}/clip-work)
set(clip_shots "")
foreach(k RANGE 0 179)
    math(EXPR frame "2 * ${k}")
    math(EXPR name "1000 + ${k}")
    list(APPEND clip_shots --screenshot-at rage+${frame}:${clip_work}/frames/f${name}.png)
endforeach()
add_custom_command(OUTPUT ${GROVE_CLIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${clip_work}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${clip_work}/frames ${clip_work}/runtime ${GROVE_CONTENT_OUT}/video
    COMMAND ${baker} sound --src ${GROVE_CONTENT_SRC} --recipe audio/clip/promo.json --out ${clip_work}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_RUNTIME_DIR=${clip_work}/runtime
            ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:grove-cleave> --headless --autoplay --autoplay-skill 1 --seed 7 --window 360x640
            --data-dir ${clip_work}/data --content-dir ${GROVE_CONTENT_OUT} --frames 6000 --log-level error
            ${clip_shots}
    COMMAND $<TARGET_FILE:grove-testmedia> clip ${GROVE_CLIP} ${clip_work}/frames 30 ${clip_work}/clip/promo.wav
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${clip_work}
    DEPENDS ${CMAKE_BINARY_DIR}/content.checked ${GROVE_CONTENT_SRC}/audio/clip/promo.json
    COMMENT "Drawing and encoding the promotional clip" VERBATIM)
add_custom_target(promo_clip ALL DEPENDS ${GROVE_CLIP})
add_dependencies(promo_clip grove-cleave grove-testmedia grove-baker)

# Content bundles of the checked folder, into ${CMAKE_BINARY_DIR}/bundles/ab_data/ (docs/bundles.md).
set(GROVE_BUNDLES_OUT ${CMAKE_BINARY_DIR}/bundles)
add_custom_command(OUTPUT ${GROVE_BUNDLES_OUT}/ab_data/ab_manifest_meta.json
    COMMAND ${baker} bundles --content-dir ${GROVE_CONTENT_OUT} --out ${GROVE_BUNDLES_OUT} --quality-tag hq
    DEPENDS grove-baker ${CMAKE_BINARY_DIR}/content.checked ${GROVE_CLIP} COMMENT "Packing content bundles" VERBATIM)
add_custom_target(bundles ALL DEPENDS ${GROVE_BUNDLES_OUT}/ab_data/ab_manifest_meta.json)

add_custom_target(gallery
    COMMAND ${baker} gallery --content-dir ${GROVE_CONTENT_OUT} --out ${CMAKE_BINARY_DIR}/gallery
    DEPENDS content COMMENT "Drawing atlas contact sheets into ${CMAKE_BINARY_DIR}/gallery" VERBATIM)
