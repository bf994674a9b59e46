kivo_add_test(test_sales_detail SOURCES sales/SalesDetailTest.cpp DB)
