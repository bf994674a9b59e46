kivo_add_test(test_period_shortcuts SOURCES report/PeriodShortcutsTest.cpp)
kivo_add_test(test_report_model SOURCES report/ReportModelTest.cpp)
kivo_add_test(test_report_window SOURCES report/ReportWindowTest.cpp GUI DB)
kivo_add_test(test_banded_grid_window SOURCES report/BandedGridWindowTest.cpp LIBS kivoadd_demodata GUI DB)
