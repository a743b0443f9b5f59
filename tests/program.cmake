# The program's tests: unit tests of its subsystems and end-to-end runs, with
# the recording engine bound in place of lha.dll / unlha.dll.

# The recording engine, built once per name and variant into a directory of
# its own, so that a test points ZORVI_DLL_PATH at exactly one of them.
function(zorvi_recording_engine variant name)
  set(target recording_${variant})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/recording_engine/recording_engine.cpp)
  target_compile_options(${target} PRIVATE -fvisibility=hidden)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  # The platform's DOS namespace, to read the response files it is named.
  target_link_libraries(${target} PRIVATE win16)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/recording/${variant})
endfunction()
zorvi_recording_engine(lha lha)
zorvi_recording_engine(unlha unlha RECORDING_UNLHA=1)
zorvi_recording_engine(lha_norun lha RECORDING_OMIT_RUN=1)
zorvi_recording_engine(lha_noversion lha RECORDING_OMIT_VERSION=1)
add_custom_target(recording_engines DEPENDS recording_lha recording_unlha recording_lha_norun recording_lha_noversion)

file(GLOB PROGRAM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/program/*.cpp)
add_executable(zorvi_program_tests ${PROGRAM_TEST_SOURCES})
target_link_libraries(zorvi_program_tests PRIVATE zorvi_program GTest::gtest GTest::gmock)
target_include_directories(zorvi_program_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/program ${PROJECT_SOURCE_DIR}/win16)
target_compile_definitions(zorvi_program_tests PRIVATE
  ZORVI_RECORDING_DIR="${CMAKE_BINARY_DIR}/recording"
  ZORVI_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
  ZORVI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
zorvi_test_uses_corpus(zorvi_program_tests)
add_dependencies(zorvi_program_tests recording_engines)
# Outside bin/, so that no real engine next to the test binary is found.
set_target_properties(zorvi_program_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program-tests)
# The program's resources, for the dialogs and menus the tests open.
if(COMMAND zorvi_add_resources)
  zorvi_add_resources(zorvi_program_tests ${PROJECT_SOURCE_DIR}/res/zorvi.rc)
endif()
# Each test runs in a process of its own: the program keeps its state in
# globals, as designed.
gtest_discover_tests(zorvi_program_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 LABELS corpus)
