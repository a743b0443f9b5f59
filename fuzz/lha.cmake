# libFuzzer targets for the archive reader and each decoder family. Built
# when ZORVI_FUZZ=ON with clang; run-fuzzers.sh configures and runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "ZORVI_FUZZ needs clang; fuzz targets skipped")
  return()
endif()

add_library(lha_fuzz_drivers STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzz_drivers.cpp)
target_link_libraries(lha_fuzz_drivers PUBLIC lha_header lha_decode lha_common)
target_include_directories(lha_fuzz_drivers PUBLIC ${PROJECT_SOURCE_DIR}/lha)

set(LHA_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

add_executable(fuzz_archive_reader ${CMAKE_CURRENT_LIST_DIR}/archive_reader_fuzzer.cpp)
target_link_libraries(fuzz_archive_reader PRIVATE lha_fuzz_drivers)
target_compile_options(fuzz_archive_reader PRIVATE ${LHA_FUZZ_FLAGS})
target_link_options(fuzz_archive_reader PRIVATE ${LHA_FUZZ_FLAGS})

foreach(family static_huffman adaptive larc pmarc stored)
  add_executable(fuzz_decode_${family} ${CMAKE_CURRENT_LIST_DIR}/decoder_family_fuzzer.cpp)
  target_link_libraries(fuzz_decode_${family} PRIVATE lha_fuzz_drivers)
  target_compile_definitions(fuzz_decode_${family} PRIVATE LHA_FUZZ_FAMILY="${family}")
  target_compile_options(fuzz_decode_${family} PRIVATE ${LHA_FUZZ_FLAGS})
  target_link_options(fuzz_decode_${family} PRIVATE ${LHA_FUZZ_FLAGS})
endforeach()

# The engine above the decoders: names, links, extraction, encoders, the
# archive writer and the command line.
add_library(lha_fuzz_engine_drivers STATIC ${CMAKE_CURRENT_LIST_DIR}/engine_drivers.cpp)
target_link_libraries(lha_fuzz_engine_drivers PUBLIC lha_command win16)
target_include_directories(lha_fuzz_engine_drivers PUBLIC ${PROJECT_SOURCE_DIR}/lha)
foreach(part stored_names link_policy extractor encoders archive_writer command_line)
  add_executable(fuzz_${part} ${CMAKE_CURRENT_LIST_DIR}/engine_fuzzer.cpp)
  target_link_libraries(fuzz_${part} PRIVATE lha_fuzz_engine_drivers)
  target_compile_definitions(fuzz_${part} PRIVATE LHA_FUZZ_ENGINE="${part}")
  target_compile_options(fuzz_${part} PRIVATE ${LHA_FUZZ_FLAGS})
  target_link_options(fuzz_${part} PRIVATE ${LHA_FUZZ_FLAGS})
endforeach()
