kivo_add_test(test_tsql_check SOURCES core/TSqlCheckTest.cpp)
