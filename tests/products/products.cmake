kivo_add_test(test_product_history SOURCES products/ProductHistoryTest.cpp LIBS Qt6::Gui DB)
kivo_add_test(test_product_window SOURCES products/ProductWindowTest.cpp GUI DB)
kivo_add_test(test_product_demo SOURCES products/HeavyProductDemoTest.cpp LIBS kivoadd_demodata DB)
