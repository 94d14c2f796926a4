# GoogleTest is built from the sources Debian ships, with whatever compiler this build
# uses, so the same tests run natively and cross-compiled under Wine.
set(MS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(EXISTS ${MS_GOOGLETEST_SOURCE}/CMakeLists.txt)
  add_subdirectory(${MS_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# What the library keeps per user (the recent expressions, the registry file) goes to a
# folder of the build while tests run, never to the user's own. (Under Wine the prefix of
# the build is that user already.)
set(MS_TEST_USER_ENVIRONMENT "")
if(NOT CMAKE_CROSSCOMPILING)
  set(MS_TEST_USER_ENVIRONMENT
      "APPDATA=${CMAKE_BINARY_DIR}/test-user/data" "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-user/config")
endif()
# Gives tests the per-user folder above.
function(ms_test_user_folders)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${MS_TEST_USER_ENVIRONMENT})
  endforeach()
endfunction()

# ms_add_test(NAME SOURCES... LIBS libs... [DATA dir])
# One test program per area; CTest runs it (under Wine when cross-compiling).
function(ms_add_test name)
  # SCREEN: the test shows real windows on the display and runs alone (another program
  # starting beside it can take its windows' focus). CLIPBOARD: it uses the clipboard,
  # which on Windows is one for the whole session: such tests take turns.
  cmake_parse_arguments(T "SCREEN;CLIPBOARD" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "MS_SOURCE_DIR=${CMAKE_SOURCE_DIR};MS_BIN_DIR=${CMAKE_BINARY_DIR}/bin;MACROSERVER_FORMS=headless"
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    TIMEOUT 600)
  ms_test_user_folders(${name})
  if(T_SCREEN)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_CLIPBOARD)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK clipboard)
  endif()
endfunction()
