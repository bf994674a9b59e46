kivo_add_test(test_datamodule SOURCES core/DataModuleTest.cpp DB)
