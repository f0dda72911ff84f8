# Shared settings for the project's own targets, and helpers that keep module CMake files short.

add_library(grove_options INTERFACE)
target_compile_options(grove_options INTERFACE
    -Wall -Wextra -Wpedantic -Werror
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
    target_link_libraries(${name} PRIVATE grove_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "GROVE_BUILD_DIR=${CMAKE_BINARY_DIR};GROVE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# grove_bench(NAME SOURCES... [DEPS ...]): a Google Benchmark executable (not run by CTest).
function(grove_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE grove_options ${ARG_DEPS} benchmark::benchmark_main)
endfunction()
