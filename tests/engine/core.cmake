quarnel_add_test(NAME tst_engine_core SOURCES tst_engine_core.cpp)
