# One helper defines every layer, so a layer's CMakeLists.txt is little more than its source list.
# Everything that makes the build fast or strict is decided here, so a new layer, test program,
# fuzz target or benchmark gets it just by using these helpers.

get_filename_component(GX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

option(GX_WERROR "Treat compiler warnings as errors (tools/dev test turns this on)" OFF)
# gcc refuses a precompiled header made with other definitions than the source's (SDL's
# -D_REENTRANT reaches some targets only), so the shared headers are clang's; CI builds with clang.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(GX_PCH_DEFAULT ON)
else()
  set(GX_PCH_DEFAULT OFF)
endif()
option(GX_PRECOMPILED_HEADERS "Precompile the standard, GoogleTest and Google Benchmark headers" ${GX_PCH_DEFAULT})

if(GX_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GX_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # The fuzz targets link the very objects the tests link, so both run under the same sanitizers.
  set(GX_SANITIZE ON)
endif()

# Any report stops the program, so no test or fuzz run can pass with one in its log.
# The stack-use-after-return check is off unless ASAN_OPTIONS turns it on, which no test does;
# without its code in every function the sanitizer build compiles and runs a little faster.
if(GX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    -fsanitize-address-use-after-return=never)
  add_link_options(-fsanitize=address,undefined)
endif()

# The game's code under the sanitizers runs faster at -O1 (what AddressSanitizer recommends) than
# unoptimised: whole battles take less than half the CPU time, the game's tests about a fifth
# less, for a layer compile about 1.7 times as long. The test programs' own sources stay
# unoptimised, as they cost more to compile than they run.
set(GX_SANITIZE_LAYER_OPTIMIZATION -O1 CACHE STRING
  "Optimisation of the layers in a sanitizer build (tools/dev test); empty leaves the build type's")

# ThreadSanitizer, in a build of its own (tools/dev tsan): the computer player's planner reads the
# battle on a worker thread while the main thread runs frames.
option(GX_SANITIZE_THREAD "Build with ThreadSanitizer instead of the other sanitizers" OFF)
if(GX_SANITIZE_THREAD)
  if(GX_SANITIZE)
    message(FATAL_ERROR "GX_SANITIZE_THREAD cannot be combined with GX_SANITIZE or GX_BUILD_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Some packages' flags bring -pthread, and a precompiled header serves only sources compiled with
# the same thread setting: every source gets it.
add_compile_options(-pthread)
add_link_options(-pthread)

# lld links the large sanitizer programs several times faster than the default linker.
find_program(GX_LLD ld.lld)
if(GX_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Unity (jumbo) builds: the test build compiles each layer and test program in groups of sources,
# so the headers they share are parsed and instrumented once per group instead of once per source.
# Sources in a group share one translation unit: names in anonymous namespaces and file-static
# names must differ between the sources of a target.
option(GX_UNITY_BUILD "Compile the layers and test programs in groups of sources (tools/dev test)" OFF)
set(GX_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per group of a unity build")

# gx_unity(<target> [<sources per group>])
function(gx_unity target)
  set(size ${GX_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1 AND ARGV1)
    set(size ${ARGV1})
  endif()
  if(GX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

function(gx_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(GX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers, one set per kind of target (layer, test, bench). Each kind's set is
# compiled once, by a small owner target with that kind's options, and reused by every target
# of the kind; the options must stay the same across a kind for the reuse to be valid.
# Measured on the sanitizer build: a third of the library time, over half of the test time.
set(GX_PCH_layer <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <set> <string> <unordered_map> <utility> <vector>)
set(GX_PCH_test ${GX_PCH_layer} <gtest/gtest.h> <gmock/gmock.h>)
set(GX_PCH_bench ${GX_PCH_layer} <benchmark/benchmark.h>)
set(GX_PCH_fuzz ${GX_PCH_layer})
set(GX_PCH_LINK_test GTest::gtest GTest::gmock)
set(GX_PCH_LINK_bench benchmark::benchmark)

# The options that set one kind apart; the owner and every user of the kind get them.
function(gx_kind_options target kind)
  gx_compile_options(${target})
  if(kind STREQUAL "layer" AND GX_SANITIZE)
    target_compile_options(${target} PRIVATE ${GX_SANITIZE_LAYER_OPTIMIZATION})
  endif()
  if(kind STREQUAL "layer" AND GX_BUILD_FUZZ)
    # Coverage for libFuzzer in every layer; tests and fuzz targets link the same objects.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  elseif(kind STREQUAL "fuzz")
    # The fuzz targets' program; a precompiled header serves only sources of the same setting.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# gx_target_kind(<target> layer|test|bench|fuzz): the options and precompiled headers of that kind.
# The helpers below call it; a support library of a kind (test fixtures, bench support) calls it
# itself.
function(gx_target_kind target kind)
  gx_kind_options(${target} ${kind})
  if(NOT GX_PRECOMPILED_HEADERS)
    return()
  endif()
  set(owner gx_pch_${kind})
  if(NOT TARGET ${owner})
    set(empty ${CMAKE_BINARY_DIR}/gx_pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// Owner of the ${kind} precompiled headers.\n")
    add_library(${owner} STATIC ${empty})
    target_link_libraries(${owner} PRIVATE ${GX_PCH_LINK_${kind}})
    gx_kind_options(${owner} ${kind})
    target_precompile_headers(${owner} PRIVATE ${GX_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Each source is compiled by one target only: a program that needs a layer's code links the layer.
function(gx_check_sources target)
  get_property(claimed GLOBAL PROPERTY GX_LAYER_SOURCES)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    if(path IN_LIST claimed)
      message(FATAL_ERROR "${target}: ${source} is already compiled by a layer; link that layer instead")
    endif()
  endforeach()
endfunction()

# gx_layer(<target> INCLUDE_ROOT <dir> SOURCES ... [PUBLIC ...] [PRIVATE ...])
# A layer without sources yet is an interface target, so the layers above can already name it.
function(gx_layer name)
  cmake_parse_arguments(L "" "INCLUDE_ROOT" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${L_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
    gx_target_kind(${name} layer)
    gx_unity(${name})
    foreach(source ${L_SOURCES})
      get_filename_component(path ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY GX_LAYER_SOURCES ${path})
    endforeach()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${L_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
  endif()
endfunction()

# Test environment shared by every test program: sanitizer settings and the suppressions of
# leaks that belong to system libraries. llvmpipe renders on the calling thread and Mesa keeps
# no shader disk cache: their worker threads can still be exiting when LeakSanitizer scans at
# exit, which crashes its tracer, and test frames are small anyway. The sanitizer's allocator
# keeps the memory it frees instead of handing it back to the system every few seconds: every
# check stays on, and the tests page-fault less (about a twentieth of their time).
set(GX_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:allocator_release_to_os_interval_ms=-1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${GX_SOURCE_ROOT}/tools/lsan.supp:print_suppressions=0"
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "ALSOFT_DRIVERS=null"
  "LP_NUM_THREADS=0"
  "MESA_SHADER_CACHE_DISABLE=true")

# gx_layer_tests(<target> SOURCES ... DEPS ... [SHARDS <n>] [COST <seconds>] [UNITY_BATCH <n>]):
# one GoogleTest program for one layer; UNITY_BATCH sets its sources per unity group. CTest runs it as a few shards (GoogleTest's own sharding, GX_TEST_SHARDS
# unless SHARDS says otherwise), so tests share a process, which is far cheaper under the
# sanitizers than a process per test, and still spread over the cores. COST is about what one
# shard takes on one idle core: CTest starts the costliest tests first, and a fresh build folder
# has no timings of an earlier run to go by, so a long program would otherwise start late and
# run on alone at the end.
set(GX_TEST_SHARDS 4)
function(gx_layer_tests name)
  if(NOT GX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "SHARDS;COST;UNITY_BATCH" "SOURCES;DEPS" ${ARGN})
  gx_check_sources(${name} ${T_SOURCES})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} gx_test_support GTest::gtest GTest::gmock)
  gx_target_kind(${name} test)
  gx_unity(${name} ${T_UNITY_BATCH})
  set(shards ${GX_TEST_SHARDS})
  if(T_SHARDS)
    set(shards ${T_SHARDS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE 0 ${last})
    add_test(NAME ${name}.${shard} COMMAND ${GX_SOURCE_ROOT}/tools/test-shard $<TARGET_FILE:${name}> --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
      "${GX_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    if(T_COST)
      set_tests_properties(${name}.${shard} PROPERTIES COST ${T_COST})
    endif()
  endforeach()
endfunction()

# gx_benchmark(<target> SOURCES ... DEPS ... [DEFINITIONS ...] [INCLUDES ...] [NEEDS ...]): a
# benchmark program (tools/dev bench builds them optimised); NEEDS names what it reads at run time,
# and every program also links GX_BENCH_COMMON (set by bench/CMakeLists.txt).
# The test build links no benchmark: it compiles their sources once, as one object library, so
# they keep compiling under the tests' warnings and sanitizers.
option(GX_BENCH_PROGRAMS "Link the benchmark programs; otherwise only compile their sources" ON)
function(gx_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS;DEFINITIONS;INCLUDES;NEEDS" ${ARGN})
  gx_check_sources(${name} ${B_SOURCES})
  if(GX_BENCH_PROGRAMS)
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} ${GX_BENCH_COMMON} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE ${B_DEFINITIONS})
    target_include_directories(${name} PRIVATE ${B_INCLUDES})
    if(B_NEEDS)
      add_dependencies(${name} ${B_NEEDS})
    endif()
    gx_target_kind(${name} bench)
    return()
  endif()
  set(check gx_bench_compile_check)
  if(NOT TARGET ${check})
    add_library(${check} OBJECT)
    target_link_libraries(${check} PRIVATE benchmark::benchmark)
    gx_target_kind(${check} bench)
  endif()
  get_target_property(compiled ${check} SOURCES)
  foreach(source ${B_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT path IN_LIST compiled)
      target_sources(${check} PRIVATE ${path})
      set_property(SOURCE ${path} APPEND PROPERTY COMPILE_DEFINITIONS ${B_DEFINITIONS})
      set_property(SOURCE ${path} APPEND PROPERTY INCLUDE_DIRECTORIES ${B_INCLUDES})
      list(APPEND compiled ${path})
    endif()
  endforeach()
  target_link_libraries(${check} PRIVATE ${B_DEPS})
endfunction()
