quarnel_add_test(NAME tst_codecompletion SOURCES tst_codecompletion.cpp)
quarnel_add_test(NAME tst_completion SOURCES tst_completion.cpp GUI)
