kivo_add_test(test_cp949 SOURCES core/Cp949Test.cpp)
