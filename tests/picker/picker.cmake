kivo_add_test(test_selgrcform SOURCES picker/SelGRCFormTest.cpp GUI DB)
