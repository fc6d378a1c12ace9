# One helper defines every layer, so a layer's CMakeLists.txt is little more than its source list.
# Everything that makes the build fast or strict is decided here, so a new layer, test program,
# fuzz target or benchmark gets it by calling the helpers.

get_filename_component(GX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

option(GX_WERROR "Treat compiler warnings as errors (tools/dev test turns this on)" OFF)
option(GX_UNITY_BUILD "Compile each target's sources in batches" ON)
option(GX_PRECOMPILED_HEADERS "Precompile the standard and GoogleTest headers" ON)
set(GX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

if(GX_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GX_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # The fuzz targets run under the same sanitizers as the tests and link the same libraries.
  set(GX_SANITIZE ON)
endif()

function(gx_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(GX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Any report stops the program, so a test or fuzz run cannot pass with one in its log.
if(GX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Batches of sources share one parse of the headers; a target's sources are batched in the
# order listed, so a file's neighbours change only when the list does.
function(gx_speed_up target)
  if(GX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GX_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Headers that nearly every source of a kind includes, compiled once per build. Each kind's
# headers are precompiled by one owner target and reused by the others of that kind, which
# compile with the same options.
set(GX_STANDARD_PCH <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <string> <unordered_map> <utility> <vector>)
set(GX_TEST_PCH ${GX_STANDARD_PCH} <gtest/gtest.h> <gmock/gmock.h>)

# gx_layer(<target> INCLUDE_ROOT <dir> SOURCES ... [PUBLIC ...] [PRIVATE ...])
# A layer without sources yet is an interface target, so the layers above can already name it.
function(gx_layer name)
  cmake_parse_arguments(L "" "INCLUDE_ROOT" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${L_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
    gx_compile_options(${name})
    if(GX_BUILD_FUZZ)
      # Coverage for libFuzzer in every layer; the fuzz targets and tests link these same objects.
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    gx_speed_up(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${L_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
  endif()
endfunction()

# Test environment shared by every test program: sanitizer settings and the suppressions of
# leaks that belong to system libraries. llvmpipe renders on the calling thread and Mesa keeps
# no shader disk cache: their worker threads can still be exiting when LeakSanitizer scans at
# exit, which crashes its tracer, and test frames are small anyway.
set(GX_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${GX_SOURCE_ROOT}/tools/lsan.supp:print_suppressions=0"
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "ALSOFT_DRIVERS=null"
  "LP_NUM_THREADS=0"
  "MESA_SHADER_CACHE_DISABLE=true")

# gx_layer_tests(<target> SOURCES ... DEPS ...): one GoogleTest program for one layer.
# CTest runs it as a few shards (GoogleTest's own sharding), so tests share a process, which is
# far cheaper under the sanitizers than a process per test, and still spread over the cores.
set(GX_TEST_SHARDS 4)
function(gx_layer_tests name)
  if(NOT GX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} gx_test_support GTest::gtest GTest::gmock)
  gx_compile_options(${name})
  gx_speed_up(${name})
  if(GX_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM gx_test_support)
  endif()
  math(EXPR last "${GX_TEST_SHARDS} - 1")
  foreach(shard RANGE 0 ${last})
    add_test(NAME ${name}.${shard} COMMAND ${GX_SOURCE_ROOT}/tools/test-shard $<TARGET_FILE:${name}> --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
      "${GX_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${GX_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# gx_benchmark(<target> SOURCES ... DEPS ...): built with the tests, run by hand.
function(gx_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  gx_compile_options(${name})
  gx_speed_up(${name})
endfunction()
