kivo_add_test(test_window_logic SOURCES core/WindowLogicTest.cpp)
kivo_add_test(test_stringgrid SOURCES core/StringGridTest.cpp GUI)
kivo_add_test(test_mainwindow SOURCES core/MainWindowTest.cpp core/WindowFixture.cpp GUI DB)
kivo_add_test(test_startup SOURCES core/StartupTest.cpp core/WindowFixture.cpp GUI DB)
