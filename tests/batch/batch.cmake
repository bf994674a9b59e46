kivo_add_test(test_batch_arguments SOURCES batch/BatchArgumentsTest.cpp)
kivo_add_test(test_batch_repair SOURCES batch/BatchRepairTest.cpp DB)
target_compile_definitions(test_batch_repair PRIVATE KIVOADD_PROGRAM="$<TARGET_FILE:kivoadd>")
add_dependencies(test_batch_repair kivoadd)
