kivo_add_test(test_gridcolumns SOURCES core/GridColumnsTest.cpp)
