# Tests of USER (windows, messages, focus, menus, message boxes) and of the
# headless driver and its script, run against the platform library itself.
file(GLOB WIN16_USER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win16/user/*.cpp)
add_executable(win16_user_tests ${WIN16_USER_TEST_SOURCES})
target_include_directories(win16_user_tests PRIVATE ${PROJECT_SOURCE_DIR}/win16 ${CMAKE_CURRENT_SOURCE_DIR}/win16/user
  ${CMAKE_CURRENT_SOURCE_DIR}/win16/common)
target_link_libraries(win16_user_tests PRIVATE win16 GTest::gtest_main)
gtest_discover_tests(win16_user_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZORVI_DRIVER=headless")
# Functions of other parts that these tests never call may be missing from a
# half-built library; they are resolved when first called.
target_link_options(win16_user_tests PRIVATE -Wl,--allow-shlib-undefined)
find_package(ZLIB REQUIRED)
target_link_libraries(win16_user_tests PRIVATE ZLIB::ZLIB)
find_package(X11 REQUIRED)
target_link_libraries(win16_user_tests PRIVATE X11::X11)
