kivo_add_test(test_postal SOURCES address/PostalTest.cpp)
kivo_add_test(test_address_window SOURCES address/AddressWindowTest.cpp GUI DB)
