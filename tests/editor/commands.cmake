quarnel_add_test(NAME tst_editortext SOURCES tst_editortext.cpp)
quarnel_add_test(NAME tst_editorcommands SOURCES tst_editorcommands.cpp GUI)
