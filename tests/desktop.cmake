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

# Drag and drop with a GTK 3 program (python3-gi) under Xvfb: files dragged
# onto the list from it. Skipped (77) when Xvfb, xdotool or GTK is missing.
add_test(NAME xdnd_drop_in
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/desktop/xdnd_test.py in
          $<TARGET_FILE:zorvi> $<TARGET_FILE:zorvi-lha>)
set_tests_properties(xdnd_drop_in PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
# The same with DropUnpk on: a dropped archive is extracted.
add_test(NAME xdnd_drop_unpack
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/desktop/xdnd_test.py unpack
          $<TARGET_FILE:zorvi> $<TARGET_FILE:zorvi-lha>)
set_tests_properties(xdnd_drop_unpack PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
# Rows dragged out of the list onto the GTK program as a drop target.
add_test(NAME xdnd_drag_out
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/desktop/xdnd_test.py out
          $<TARGET_FILE:zorvi> $<TARGET_FILE:zorvi-lha>)
set_tests_properties(xdnd_drag_out PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
# The edge cases (xdnd_test.py's MODES): text and files on no drive dropped
# in, Shift and Ctrl at a drop, several rows, gnome-copied-files and TARGETS
# out, targets that refuse, and an extraction that fails. Some use an Xlib
# peer (xlib_dnd_peer.py) where a toolkit will not refuse on demand.
foreach(mode in-refused in-outside in-shift in-ctrl out-many out-gnome out-targets out-refused out-failed)
  string(REPLACE "-" "_" name "xdnd_${mode}")
  add_test(NAME ${name}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/desktop/xdnd_test.py ${mode}
            $<TARGET_FILE:zorvi> $<TARGET_FILE:zorvi-lha>)
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
# Every row dragged onto the GTK program at once: the 300 rows of a 52 MB
# archive, and 510 rows of long Japanese names (a uri-list above 256 KB).
foreach(mode big long)
  add_test(NAME xdnd_drag_out_${mode}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/desktop/xdnd_bulk_test.py ${mode}
            $<TARGET_FILE:zorvi> $<TARGET_FILE:zorvi-lha>)
  set_tests_properties(xdnd_drag_out_${mode} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE)
endforeach()
