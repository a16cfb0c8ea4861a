quarnel_add_test(NAME tst_plantext SOURCES tst_plantext.cpp)
quarnel_add_test(NAME tst_worksheet_explain SOURCES tst_worksheet_explain.cpp GUI)
