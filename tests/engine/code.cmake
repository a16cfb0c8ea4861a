# Stored code: its DDL and dictionary views, and the HR sample's code script through the client.
quarnel_add_test(NAME tst_engine_dict_code SOURCES tst_engine_dict_code.cpp EngineTestSupport.cpp)
add_dependencies(tst_engine_dict_code quarnel-sql)
target_compile_definitions(tst_engine_dict_code PRIVATE QUARNEL_SQL_PATH="$<TARGET_FILE:quarnel-sql>")
set_property(TEST tst_engine_dict_code APPEND PROPERTY ENVIRONMENT "QUARNEL_SQL=$<TARGET_FILE:quarnel-sql>")
