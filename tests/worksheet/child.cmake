quarnel_add_test(NAME tst_worksheet SOURCES tst_worksheet.cpp GUI)
