kivo_add_test(test_margin_analysis SOURCES margins/MarginAnalysisTest.cpp DB)
kivo_add_test(test_margin_tab SOURCES margins/MarginTabTest.cpp GUI)
