quarnel_add_test(NAME tst_plantext SOURCES tst_plantext.cpp)
