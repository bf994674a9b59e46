kivo_add_test(test_sales_detail SOURCES sales/SalesDetailTest.cpp DB)
kivo_add_test(test_report_statements SOURCES sales/ReportStatementsTest.cpp LIBS kivoadd_demodata DB)
