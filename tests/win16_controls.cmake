# Tests of the resource compiler, the control classes and the dialog manager.
set(CONTROLS_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/win16/controls)

add_executable(rc_compiler_test ${CONTROLS_TEST_DIR}/rc_compiler_test.cpp)
target_link_libraries(rc_compiler_test PRIVATE zorvi_rc_lib GTest::gtest_main)
target_compile_definitions(rc_compiler_test PRIVATE
  RC_FIXTURE_DIR="${CONTROLS_TEST_DIR}/fixtures" RC_TOOL="$<TARGET_FILE:zorvi-rc>")
add_dependencies(rc_compiler_test zorvi-rc)
gtest_discover_tests(rc_compiler_test)

# The generated source of an .rc file, registered and looked up by name.
# The registry is compiled in directly: this needs nothing else of win16.
add_executable(resource_table_test ${CONTROLS_TEST_DIR}/resource_table_test.cpp
  ${PROJECT_SOURCE_DIR}/win16/rc/resource_registry.cpp)
target_link_libraries(resource_table_test PRIVATE GTest::gtest_main)
target_include_directories(resource_table_test PRIVATE ${PROJECT_SOURCE_DIR}/win16 ${PROJECT_SOURCE_DIR}/win16/include)
zorvi_add_resources(resource_table_test ${CONTROLS_TEST_DIR}/fixtures/sample.rc)
gtest_discover_tests(resource_table_test)

# The list box's storage, order and selection rules, compiled in directly.
add_executable(listbox_model_test ${CONTROLS_TEST_DIR}/listbox_model_test.cpp
  ${PROJECT_SOURCE_DIR}/win16/user/controls/listbox_items.cpp
  ${PROJECT_SOURCE_DIR}/win16/user/controls/listbox_model.cpp)
target_link_libraries(listbox_model_test PRIVATE GTest::gtest_main)
target_include_directories(listbox_model_test PRIVATE ${PROJECT_SOURCE_DIR}/win16 ${PROJECT_SOURCE_DIR}/win16/include)
gtest_discover_tests(listbox_model_test)

add_executable(edit_text_test ${CONTROLS_TEST_DIR}/edit_text_test.cpp
  ${PROJECT_SOURCE_DIR}/win16/user/controls/edit_text.cpp)
target_link_libraries(edit_text_test PRIVATE GTest::gtest_main)
target_include_directories(edit_text_test PRIVATE ${PROJECT_SOURCE_DIR}/win16 ${PROJECT_SOURCE_DIR}/win16/include)
gtest_discover_tests(edit_text_test)

# The control classes as windows, on the headless platform.
add_executable(win16_controls_tests
  ${CONTROLS_TEST_DIR}/control_fixture.cpp
  ${CONTROLS_TEST_DIR}/listbox_window_test.cpp
  ${CONTROLS_TEST_DIR}/listbox_press_order_test.cpp
  ${CONTROLS_TEST_DIR}/dialog_test.cpp
  ${CONTROLS_TEST_DIR}/edit_combo_window_test.cpp
  ${CONTROLS_TEST_DIR}/scroll_bar_test.cpp
  ${CONTROLS_TEST_DIR}/control_drawing_test.cpp)
target_include_directories(win16_controls_tests PRIVATE ${PROJECT_SOURCE_DIR}/win16 ${CONTROLS_TEST_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/win16/common)
target_link_libraries(win16_controls_tests PRIVATE win16 GTest::gtest_main)
zorvi_add_resources(win16_controls_tests ${CONTROLS_TEST_DIR}/fixtures/dialogs.rc)
gtest_discover_tests(win16_controls_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZORVI_DRIVER=headless")
