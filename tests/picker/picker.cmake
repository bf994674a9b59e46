kivo_add_test(test_pickersearch SOURCES picker/PickerSearchTest.cpp DB)
