kivo_add_test(test_margin_analysis SOURCES margins/MarginAnalysisTest.cpp DB)
