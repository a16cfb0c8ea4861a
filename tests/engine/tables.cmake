# The dictionary of tables: DDL, views, index commands and statistics.
quarnel_add_test(NAME tst_engine_dict_tables SOURCES tst_engine_dict_tables.cpp)
