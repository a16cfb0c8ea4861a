quarnel_add_test(NAME tst_oradb_model SOURCES tst_oradb_model.cpp)
