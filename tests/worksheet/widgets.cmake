quarnel_add_test(NAME tst_editorwidgets SOURCES tst_editorwidgets.cpp GUI)
