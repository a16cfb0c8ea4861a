# The dictionary of tables: DDL, views, index commands and statistics.
quarnel_add_test(NAME tst_engine_dict_tables SOURCES tst_engine_dict_tables.cpp EngineTestSupport.cpp)
# The customer-orders sample schema through the command-line client.
quarnel_add_test(NAME tst_engine_dict_tables_corpus SOURCES tst_engine_dict_tables_corpus.cpp EngineTestSupport.cpp)
add_dependencies(tst_engine_dict_tables_corpus quarnel-sql)
target_compile_definitions(tst_engine_dict_tables_corpus PRIVATE QUARNEL_SQL_PATH="$<TARGET_FILE:quarnel-sql>")
set_property(TEST tst_engine_dict_tables_corpus APPEND PROPERTY ENVIRONMENT "QUARNEL_SQL=$<TARGET_FILE:quarnel-sql>")
