kivo_add_test(test_postal SOURCES address/PostalTest.cpp)
