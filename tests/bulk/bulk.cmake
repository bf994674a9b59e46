kivo_add_test(test_bulk_plan SOURCES bulk/BulkPlanTest.cpp)
kivo_add_test(test_bulk_change SOURCES bulk/BulkChangeTest.cpp DB)
kivo_add_test(test_bulk_window SOURCES bulk/BulkWindowTest.cpp GUI DB)
