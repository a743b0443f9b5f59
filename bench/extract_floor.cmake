# The kernel's floor for making many small files, beside zorvi-lha x on one
# thread: extract-floor SOURCE_DIR SCRATCH_DIR [ZORVI_LHA ARCHIVE].
add_executable(extract-floor ${CMAKE_CURRENT_SOURCE_DIR}/extract_floor.cpp)
