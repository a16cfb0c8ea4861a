quarnel_add_test(NAME tst_searchsettings SOURCES tst_searchsettings.cpp)
quarnel_add_test(NAME tst_searchdialog SOURCES tst_searchdialog.cpp GUI)
