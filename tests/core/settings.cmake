kivo_add_test(test_settings SOURCES core/SettingsTest.cpp)
kivo_add_test(test_profile_encoding SOURCES core/ProfileEncodingTest.cpp)
kivo_add_test(test_amounts SOURCES core/AmountsTest.cpp)
kivo_add_test(test_sqlserver_target SOURCES core/SqlServerTargetTest.cpp)
