quarnel_add_test(NAME tst_worksheet_open SOURCES tst_worksheet_open.cpp GUI)
