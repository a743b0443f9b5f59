# Tests of the engine's archive and command layers, the two libraries and
# zorvi-lha; and interop tests against lhasa and jlha (skipped when absent).
file(GLOB LHA_COMMAND_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lha/command/*.cpp)
add_executable(lha_command_tests ${LHA_COMMAND_TEST_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/engine_drivers.cpp)
target_include_directories(lha_command_tests PRIVATE ${PROJECT_SOURCE_DIR}/lha ${CMAKE_CURRENT_SOURCE_DIR}/lha/command ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(lha_command_tests PRIVATE lha_command win16 GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(lha_command_tests PRIVATE
  ZORVI_LHA_BIN="$<TARGET_FILE:zorvi-lha>"
  ZORVI_LHA_DLL="$<TARGET_FILE:lha_dll>"
  ZORVI_UNLHA_DLL="$<TARGET_FILE:unlha_dll>"
  ZORVI_COMMAND_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/lha/command/golden"
  ZORVI_FUZZ_SEEDS_DIR="${PROJECT_SOURCE_DIR}/fuzz/seeds"
  ZORVI_ENGINE_FUZZ_REGRESSION_DIR="${CMAKE_CURRENT_SOURCE_DIR}/lha/command/fuzz_regressions")
add_dependencies(lha_command_tests zorvi-lha lha_dll unlha_dll)
zorvi_test_uses_corpus(lha_command_tests)
gtest_discover_tests(lha_command_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TZ=UTC" LABELS corpus)

file(GLOB LHA_INTEROP_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lha/interop/*.cpp)
add_executable(lha_interop_tests ${LHA_INTEROP_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/lha/command/test_support.cpp)
target_include_directories(lha_interop_tests PRIVATE ${PROJECT_SOURCE_DIR}/lha ${CMAKE_CURRENT_SOURCE_DIR}/lha/command)
target_link_libraries(lha_interop_tests PRIVATE lha_command win16 GTest::gtest_main)
target_compile_definitions(lha_interop_tests PRIVATE
  ZORVI_LHA_BIN="$<TARGET_FILE:zorvi-lha>")
add_dependencies(lha_interop_tests zorvi-lha)
zorvi_test_uses_corpus(lha_interop_tests)
gtest_discover_tests(lha_interop_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT 1800 LABELS corpus)
