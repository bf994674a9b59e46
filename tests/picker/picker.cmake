kivo_add_test(test_pickersearch SOURCES picker/PickerSearchTest.cpp DB)
kivo_add_test(test_selgrcform SOURCES picker/SelGRCFormTest.cpp GUI DB)
