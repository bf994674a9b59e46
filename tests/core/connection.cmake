kivo_add_test(test_connection SOURCES core/ConnectionTest.cpp DB)
