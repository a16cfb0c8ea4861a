# The PL/SQL parser's fuzz target (QUARNEL_FUZZ=ON, clang with libFuzzer). Kept in a file of
# its own beside the SQL parser's targets.
option(QUARNEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(QUARNEL_FUZZ)
    add_executable(fuzz_plsql_parser ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/fuzz_plsql_parser.cpp)
    quarnel_target_defaults(fuzz_plsql_parser)
    target_link_libraries(fuzz_plsql_parser PRIVATE quarnel_engine quarnel_sources)
    target_compile_options(fuzz_plsql_parser PRIVATE -fsanitize=fuzzer,address)
    target_link_options(fuzz_plsql_parser PRIVATE -fsanitize=fuzzer,address)
endif()
