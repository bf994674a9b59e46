kivo_add_test(test_demo_data SOURCES demo/DemoDataTest.cpp LIBS kivoadd_demodata DB)
