quarnel_add_test(NAME tst_sqlformatter SOURCES tst_sqlformatter.cpp)
quarnel_add_test(NAME tst_worksheet_saved SOURCES tst_worksheet_saved.cpp GUI)
