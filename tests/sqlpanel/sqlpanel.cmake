kivo_add_test(test_sql_text SOURCES sqlpanel/SqlTextTest.cpp)
kivo_add_test(test_sql_panel_window SOURCES sqlpanel/SqlPanelWindowTest.cpp GUI DB)
