# Helpers shared by every layer's CMakeLists.txt.

# quorvane_add_tests(<library> <sources...>): one test executable per layer,
# its tests named "<library>.<Suite>.<Test>" so that `ctest -R '^<library>\.'`
# runs one layer alone.
function(quorvane_add_tests library)
  set(target ${library}_tests)
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(${target} PRIVATE ${library} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QUORVANE_DEMO_DIR="${CMAKE_SOURCE_DIR}/Demo"
    QUORVANE_DATABASE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/platform/sqlite/tests/fixtures"
    QUORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUORVANE_TEST_REGISTRY_FILE="${CMAKE_BINARY_DIR}/test-registry/${library}"
    QUORVANE_TEST_PROFILE_FILE="${CMAKE_BINARY_DIR}/test-profile/${library}.ini")
  gtest_discover_tests(${target}
    TEST_PREFIX "${library}."
    DISCOVERY_TIMEOUT 60)
endfunction()

# quorvane_give_test_programs_user_folders(<folders...>): every test program
# built in the folders from tests/TestMain.cpp or tests/FuzzReplayMain.cpp
# keeps the user's home, configuration, data, state, cache and runtime
# folders of its own in build/test-user/<program>, which the programs it
# starts inherit.
function(quorvane_give_test_programs_user_folders)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp ${CMAKE_SOURCE_DIR}/tests/FuzzReplayMain.cpp
    DIRECTORY ${ARGN} APPEND PROPERTY COMPILE_DEFINITIONS
    "QUORVANE_TEST_USER_FOLDERS=\"${CMAKE_BINARY_DIR}/test-user/$<TARGET_PROPERTY:NAME>\"")
endfunction()

# quorvane_add_home_check(<name> <program> <gtest filter>): the ctest
# "tests.<name>" runs the tests of a test program that the filter names with
# HOME a fresh empty folder and none of the desktop's base folder variables
# set, and fails when anything was left in that home. A display test: the
# tests named are display tests that write to the user's folders unless the
# program keeps folders of its own.
function(quorvane_add_home_check name program filter)
  add_test(NAME tests.${name}
    COMMAND ${CMAKE_COMMAND} -DHOME_FOLDER=${CMAKE_BINARY_DIR}/test-user/started-with-${name}
      -P ${CMAKE_SOURCE_DIR}/cmake/LeavesTheHomeAsItWas.cmake -- $<TARGET_FILE:${program}> --gtest_filter=${filter})
  set_tests_properties(tests.${name} PROPERTIES LABELS display RESOURCE_LOCK display)
endfunction()

# quorvane_add_benchmark(<name> <library> <sources...>): a Google Benchmark
# executable; benchmarks are run by hand (make bench), never by ctest.
function(quorvane_add_benchmark name library)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${library} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    QUORVANE_DEMO_DIR="${CMAKE_SOURCE_DIR}/Demo"
    QUORVANE_DATABASE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/platform/sqlite/tests/fixtures")
endfunction()

# quorvane_add_program_data(<name> FROM <folder> [TO <subfolder>] [FILES <globs...>]):
# copies data the program reads at run time from <folder> into the program
# folder (build/bin, or its <subfolder>), keeping the folder structure; the
# globs (default: every file below <folder>) are relative to <folder>. A file
# is copied again when it changes, and a file added to the folder is found by
# the next build.
function(quorvane_add_program_data name)
  cmake_parse_arguments(PARSE_ARGV 1 DATA "" "FROM;TO" "FILES")
  if(NOT DATA_FILES)
    set(DATA_FILES "*")
  endif()
  set(destination ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  if(DATA_TO)
    set(destination ${destination}/${DATA_TO})
  endif()
  set(globs "")
  foreach(pattern IN LISTS DATA_FILES)
    list(APPEND globs ${DATA_FROM}/${pattern})
  endforeach()
  file(GLOB_RECURSE sources LIST_DIRECTORIES false CONFIGURE_DEPENDS ${globs})
  set(copies "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${DATA_FROM} ${source})
    set(copy ${destination}/${relative})
    # The copy keeps the source's permissions: a read-only one is removed first.
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      DEPENDS ${source}
      COMMENT "Program folder: ${relative}"
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${copies})
endfunction()

# quorvane_add_fuzzer(<name> <library> SOURCES <files...> CORPUS <folders...>):
# a libFuzzer target. <name>_replay runs every input of the corpus folders
# once without the fuzzer and is the ctest "<library>.Fuzz.<name>"; with
# QUORVANE_FUZZ (clang) <name>_fuzz is the fuzzer itself, and the folders are
# listed in fuzzers/<name>.corpus for `make fuzz`.
function(quorvane_add_fuzzer name library)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;CORPUS" ${ARGN})
  add_executable(${name}_replay ${FUZZ_SOURCES} ${CMAKE_SOURCE_DIR}/tests/FuzzReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${library})
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${library}.Fuzz.${name} COMMAND ${name}_replay ${FUZZ_CORPUS})
  if(QUORVANE_FUZZ)
    add_executable(${name}_fuzz ${FUZZ_SOURCES})
    target_link_libraries(${name}_fuzz PRIVATE ${library})
    target_include_directories(${name}_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    string(REPLACE ";" "\n" folders "${FUZZ_CORPUS}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers/${name}.corpus "${folders}\n")
  endif()
endfunction()

# quorvane_name_libraries_in_lookup_order(<program>): before main() the
# dynamic loader resolves every library's references to others, searching the
# libraries in the order the program names them, and GTK's libraries mostly
# want GLib's and the C library's. Naming those first, in the order a plain
# GTK program does, takes a tenth off that work. Left as the linker orders
# them under a sanitizer, whose runtime must come first.
function(quorvane_name_libraries_in_lookup_order program)
  if(QUORVANE_SANITIZE OR NOT TARGET platform_backend_gtk)
    return()
  endif()
  find_library(QUORVANE_C_LIBRARY NAMES libc.so.6)
  find_library(QUORVANE_MATH_LIBRARY NAMES libm.so.6)
  if(NOT QUORVANE_C_LIBRARY OR NOT QUORVANE_MATH_LIBRARY)
    return()
  endif()
  target_link_options(${program} PRIVATE
    -Wl,--push-state,--no-as-needed
    -lgtk-3 -lgdk-3 -lgobject-2.0 -lglib-2.0 ${QUORVANE_C_LIBRARY} -lgio-2.0 -lcairo -lstdc++ ${QUORVANE_MATH_LIBRARY}
    -Wl,--pop-state)
endfunction()
