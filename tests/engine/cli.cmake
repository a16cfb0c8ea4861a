# The end-to-end cases run the client, whose path the test gets at build time (and from
# QUARNEL_SQL under ctest).
quarnel_add_test(NAME tst_engine_cli SOURCES tst_engine_cli.cpp EngineTestSupport.cpp)
add_dependencies(tst_engine_cli quarnel-sql)
target_compile_definitions(tst_engine_cli PRIVATE QUARNEL_SQL_PATH="$<TARGET_FILE:quarnel-sql>")
set_property(TEST tst_engine_cli APPEND PROPERTY ENVIRONMENT "QUARNEL_SQL=$<TARGET_FILE:quarnel-sql>")
