# Every library and test binary is a folder of sources, picked up by glob so that
# adding a file needs no CMake edit.

add_library(bm_options INTERFACE)
target_compile_options(bm_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(BM_WERROR)
  target_compile_options(bm_options INTERFACE -Werror)
endif()
# Each function and datum in a section of its own, and what nothing uses dropped at the link:
# fewer pages of the game's code are mapped while it runs.
target_compile_options(bm_options INTERFACE -ffunction-sections -fdata-sections)
target_link_options(bm_options INTERFACE -Wl,--gc-sections)
target_include_directories(bm_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bm_options INTERFACE
  BM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  BM_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
  BM_GENERATED_CONTENT_DIR="${PROJECT_BINARY_DIR}/content"
  BM_VERSION="${PROJECT_VERSION}"
  BM_DATA_FROM_BIN="${BM_DATA_FROM_BIN}"
  GLM_FORCE_XYZW_ONLY=1)

# The standard and third-party headers that nearly every file pulls in, compiled once into
# one precompiled header that the libraries, tests and benchmarks reuse. -DBM_PCH=OFF builds
# without it (which also shows a file that forgets an include it uses). No header here may
# bring in std::string: g++ 12 then reports its own string code (inlined from the precompiled
# header) as out of bounds, a false -Warray-bounds that would fail the -Werror build.
option(BM_PCH "Precompile the most used standard and third-party headers" ON)
if(BM_PCH)
  # SDL2's flags define _REENTRANT (no effect on today's glibc); every file defines it too, as
  # a precompiled header serves only files with the same macros.
  target_compile_definitions(bm_options INTERFACE _REENTRANT)
  add_library(bm_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(bm_pch PRIVATE bm_options glm::glm)
  target_precompile_headers(bm_pch PRIVATE
    <algorithm> <cmath> <cstdint> <functional> <map> <optional> <unordered_map> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
endif()

# bm_precompiled(NAME): NAME's C++ files start from the shared precompiled header.
function(bm_precompiled name)
  if(BM_PCH)
    target_precompile_headers(${name} REUSE_FROM bm_pch)
  endif()
endfunction()

# bm_module(NAME DIR [DEPS...]): a static library of every .cpp under DIR.
function(bm_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC bm_options ${ARGN})
    bm_precompiled(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE bm_options ${ARGN})
  endif()
endfunction()

# bm_test(NAME DIR [DEPS...]): a GoogleTest binary of every .cpp under DIR, registered with ctest.
function(bm_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE bm_options ${ARGN} GTest::gtest GTest::gmock)
  bm_precompiled(${name})
  include(GoogleTest)
  # test_main.cpp sets the offscreen video and dummy audio drivers; the fixture gives each
  # test its own data folder, under a temporary folder of this build tree so that several
  # trees can run their tests at once.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/test-tmp)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TMPDIR=${PROJECT_BINARY_DIR}/test-tmp")
endfunction()

# bm_bench(NAME DIR [DEPS...]): a Google Benchmark binary of every .cpp under DIR.
function(bm_bench name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE bm_options ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  bm_precompiled(${name})
endfunction()

# bm_optional_module(NAME DIR [DEPS...]): the shared module libbrookmere_NAME.so of every .cpp
# under DIR, opened at run time by engine/core/optional_module.h and installed with the game.
# It may use only its DEPS and the engine's headers, never the engine's libraries.
function(bm_optional_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(module_${name} MODULE ${srcs})
  set_target_properties(module_${name} PROPERTIES OUTPUT_NAME brookmere_${name} PREFIX lib
                        LIBRARY_OUTPUT_DIRECTORY ${BM_MODULE_BUILD_DIR} CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(module_${name} PRIVATE bm_options ${ARGN})
  install(TARGETS module_${name} LIBRARY DESTINATION ${BM_MODULE_SUBDIR})
endfunction()
