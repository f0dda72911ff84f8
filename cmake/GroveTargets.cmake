# Shared settings for the project's own targets, and helpers that keep module CMake files short.

# Warnings as errors for our own builds (the presets turn it on); a packager's plain build only warns.
option(GROVE_WERROR "Treat compiler warnings as errors" OFF)

add_library(grove_options INTERFACE)
target_compile_options(grove_options INTERFACE
    -Wall -Wextra -Wpedantic $<$<BOOL:${GROVE_WERROR}>:-Werror>
    # Reproducible maths: a seeded run must give the same result on every build.
    -ffp-contract=off)
target_include_directories(grove_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Adds every subdirectory of the current folder that has a CMakeLists.txt, in name order.
function(grove_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# grove_library(NAME SOURCES... [DEPS ...]): a static library of our own code.
function(grove_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC grove_options ${ARG_DEPS})
endfunction()

# grove_test(NAME SOURCES... [DEPS ...]): a GoogleTest executable registered with CTest.
function(grove_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE grove_options ${ARG_DEPS} grove_test_support GTest::gmock GTest::gtest_main)
    # Tests find the tree and the build through these; a second ENVIRONMENT entry would not survive
    # test discovery, so the source directory comes as a compile definition.
    target_compile_definitions(${name} PRIVATE GROVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        GROVE_BUILD_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "GROVE_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# grove_bench(NAME SOURCES... [DEPS ...]): a Google Benchmark executable (not run by CTest).
function(grove_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE grove_options ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# Fuzzing: with -DGROVE_FUZZ=ON (clang only) every target of ours is instrumented for libFuzzer and the
# sanitizers, and grove_fuzz targets are built; otherwise grove_fuzz does nothing.
option(GROVE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(GROVE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "GROVE_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    # A sanitizer report is a crash: without -fno-sanitize-recover, UBSan prints and the input counts as passing.
    target_compile_options(grove_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(grove_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# grove_fuzz(NAME SOURCES... [DEPS ...]): a libFuzzer target, built only when GROVE_FUZZ is on.
function(grove_fuzz name)
    if(NOT GROVE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE grove_options ${ARG_DEPS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests) # fuzz/FuzzInput.h
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # Regression runs over the seed corpora (tests/fuzz/run-corpora.sh) build only these.
    if(NOT TARGET grove_fuzz_targets)
        add_custom_target(grove_fuzz_targets)
    endif()
    add_dependencies(grove_fuzz_targets ${name})
endfunction()
