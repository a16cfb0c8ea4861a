quarnel_add_test(NAME tst_oradb_query SOURCES tst_oradb_query.cpp)
quarnel_add_test(NAME tst_oradb_updates SOURCES tst_oradb_updates.cpp)
