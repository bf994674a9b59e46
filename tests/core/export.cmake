kivo_add_test(test_xlsx_export SOURCES core/XlsxExportTest.cpp)
kivo_add_test(test_store_codes SOURCES core/StoreCodesTest.cpp)
