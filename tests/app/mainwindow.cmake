quarnel_add_test(NAME tst_mainwindowlogic SOURCES tst_mainwindowlogic.cpp)
quarnel_add_test(NAME tst_mainwindow SOURCES tst_mainwindow.cpp GUI)
