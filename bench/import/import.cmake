# Benchmarks of the product import: a 50,000-row workbook loaded into the grid (against unzip piping
# the sheet's XML to nothing) with its peak memory, and its detail insert (against isql-fb running the
# same statements in one transaction).
kivo_add_bench(bench_import SOURCES import/ImportBench.cpp)
target_link_libraries(bench_import PRIVATE ${XLSXWRITER})
