# Tests of the engine's lower layers: common, header and decode, and the
# corpus of other archivers' files (skipped when the corpus is absent).
add_executable(lha_decode_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/crc16_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/streams_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/header_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/header_peer_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/decode_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/fuzz_regression_test.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/fuzz_drivers.cpp)
target_include_directories(lha_decode_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/lha)
target_link_libraries(lha_decode_tests PRIVATE lha_header lha_decode lha_common GTest::gtest_main)
target_compile_definitions(lha_decode_tests PRIVATE
  ZORVI_FUZZ_SEEDS_DIR="${PROJECT_SOURCE_DIR}/fuzz/seeds"
  ZORVI_FUZZ_REGRESSION_DIR="${CMAKE_CURRENT_SOURCE_DIR}/lha/decode/fuzz_regressions")
zorvi_test_uses_corpus(lha_decode_tests)
gtest_discover_tests(lha_decode_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS corpus)

find_package(ZLIB)
add_executable(lha_corpus_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/corpus/corpus_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/corpus/hdr_dump.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lha/corpus/crc32.cpp)
target_include_directories(lha_corpus_tests PRIVATE ${PROJECT_SOURCE_DIR}/lha)
target_link_libraries(lha_corpus_tests PRIVATE lha_header lha_decode lha_common GTest::gtest_main)
zorvi_test_uses_corpus(lha_corpus_tests)
gtest_discover_tests(lha_corpus_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS corpus)
