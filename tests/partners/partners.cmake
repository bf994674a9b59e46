kivo_add_test(test_partnersearch SOURCES partners/PartnerSearchTest.cpp DB)
kivo_add_test(test_pickersearch SOURCES partners/PickerSearchTest.cpp DB)
