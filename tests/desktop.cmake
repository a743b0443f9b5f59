# The program in a real X11 window under Xvfb, driven by xdotool. The
# screenshots of each step go to desktop-shots/ in the build directory.
find_package(X11 REQUIRED)
add_executable(zorvi_desktop_tests ${CMAKE_CURRENT_SOURCE_DIR}/desktop/x11_desktop_test.cpp)
target_include_directories(zorvi_desktop_tests PRIVATE ${PROJECT_SOURCE_DIR}/win16)
target_link_libraries(zorvi_desktop_tests PRIVATE win16 X11::X11 GTest::gtest_main)
target_compile_definitions(zorvi_desktop_tests PRIVATE
  ZORVI_BIN="$<TARGET_FILE:zorvi>" ZORVI_LHA_BIN="$<TARGET_FILE:zorvi-lha>"
  DESKTOP_SHOTS_DIR="${CMAKE_BINARY_DIR}/desktop-shots")
add_dependencies(zorvi_desktop_tests zorvi zorvi-lha lha_dll unlha_dll)
gtest_discover_tests(zorvi_desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
