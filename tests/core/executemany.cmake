kivo_add_test(test_execute_many SOURCES core/ExecuteManyTest.cpp DB)
