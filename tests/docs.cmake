# The examples of README.md and docs/*.md run as written, one test a file
# (tests/docs/run_examples.py says which blocks are examples).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB ZORVI_DOC_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
foreach(doc ${PROJECT_SOURCE_DIR}/README.md ${ZORVI_DOC_FILES})
  get_filename_component(name ${doc} NAME_WE)
  add_test(NAME DocExamples.${name}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/docs/run_examples.py ${CMAKE_BINARY_DIR}/bin ${doc})
endforeach()
