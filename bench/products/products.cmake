# Benchmarks of the product history: one product's 100,000 sales lines listed (against isql-fb fetching
# the same rows) and exported (against a plain C program writing the same cells with libxlsxwriter).
enable_language(C)
add_executable(xlsx_floor ${CMAKE_CURRENT_LIST_DIR}/xlsx_floor.c)
target_link_libraries(xlsx_floor PRIVATE ${XLSXWRITER})
target_include_directories(xlsx_floor PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)

kivo_add_bench(bench_product_history SOURCES products/ProductHistoryBench.cpp GUI)
target_link_libraries(bench_product_history PRIVATE kivoadd_ledgerbench)
target_compile_definitions(bench_product_history PRIVATE KIVOADD_XLSX_FLOOR="$<TARGET_FILE:xlsx_floor>")
add_dependencies(bench_product_history xlsx_floor)
