# Benchmarks of the report tabs: the heavy customer's sales detail and the year's margins by product
# (against isql-fb fetching the same statements), and the sales detail written as a workbook (against
# the plain C program of the product export benchmark).
kivo_add_bench(bench_report SOURCES report/ReportBench.cpp)
target_link_libraries(bench_report PRIVATE kivoadd_ledgerbench)
target_compile_definitions(bench_report PRIVATE KIVOADD_XLSX_FLOOR="$<TARGET_FILE:xlsx_floor>")
add_dependencies(bench_report xlsx_floor)
