kivo_add_test(test_sql_text SOURCES sqlpanel/SqlTextTest.cpp)
