# bench/convert_file: the converter's one-file entry as a program of its own, which
# bench/cases/stream.sh runs as a process beside iconv and uconv (a benchmark program, not a test).
add_executable(convert_file ${CMAKE_CURRENT_SOURCE_DIR}/convert_file.cpp)
target_compile_options(convert_file PRIVATE ${RS_PROGRAM_OPTIONS})
target_link_libraries(convert_file PRIVATE rs_textengine rs_foundation rs_platform)
