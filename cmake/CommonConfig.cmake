# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language level, the warnings and the sanitizer flags.
add_library(gmouse_options INTERFACE)
target_compile_features(gmouse_options INTERFACE cxx_std_20)
target_compile_options(gmouse_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough)
target_compile_definitions(gmouse_options INTERFACE GMOUSE_VERSION="${PROJECT_VERSION}")

if(GMOUSE_SANITIZE)
  target_compile_options(gmouse_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(gmouse_options INTERFACE -fsanitize=address,undefined)
endif()
if(GMOUSE_TSAN)
  target_compile_options(gmouse_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(gmouse_options INTERFACE -fsanitize=thread)
endif()

# Adds a static library made of every .cpp file of the calling folder (not its subfolders).
function(gmouse_module_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC gmouse_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE gmouse_options ${ARGN})
  endif()
endfunction()

# Adds one test executable made of every *_test.cpp file of the calling folder and
# registers its cases with CTest. Extra arguments are the libraries it links.
function(gmouse_test_module name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    GMOUSE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    GMOUSE_BIN_DIR="${GMOUSE_BIN_DIR}"
    GMOUSE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE gmouse_options ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Discovered tests take one label only: "core;threads" becomes "core_threads", which
  # both `ctest -L core` and `ctest -L threads` select.
  string(JOIN "_" _labels ${ARG_LABELS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${_labels}")
endfunction()
