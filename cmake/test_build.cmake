# Build settings for the test programs in tests/: many small programs that each parse
# GoogleTest, GoogleMock and, for the window tests, Qt, so much of their build time is headers.
# - ROLLOGRAPH_TEST_FLAGS go after the build type's flags (a later -O wins).
# - One precompiled header per folder: the programs of a folder link the same libraries, so
#   they compile with the same flags and can share it.
# - A program of several sources (a window test and the main the window tests share) is
#   compiled as one unity source, which parses the headers once. GCC takes the included test
#   file for a header and warns that its fixtures in an anonymous namespace are bases of the
#   test classes; in a single source that is harmless, so the warning is off for those.
get_property(test_targets DIRECTORY ${PROJECT_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS test_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  target_compile_options(${target} PRIVATE ${ROLLOGRAPH_TEST_FLAGS})
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources source_count)
  if(source_count GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  string(REGEX REPLACE "_.*" "" folder ${target})
  if(DEFINED pch_owner_${folder})
    target_precompile_headers(${target} REUSE_FROM ${pch_owner_${folder}})
    continue()
  endif()
  set(pch_owner_${folder} ${target})
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  if(folder STREQUAL "app")
    target_precompile_headers(${target} PRIVATE <QApplication> <QLineEdit> <QProcess> <QPushButton> <QTest>)
  endif()
endforeach()
