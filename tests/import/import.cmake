kivo_add_test(test_import_reader SOURCES import/WorkbookReaderTest.cpp)
kivo_add_test(test_import_rules SOURCES import/ImportRulesTest.cpp)
kivo_add_test(test_import_run SOURCES import/ImportRunTest.cpp DB)
kivo_add_test(test_import_tab SOURCES import/ImportTabTest.cpp GUI DB)
