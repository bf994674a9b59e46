# Benchmark of the bulk change: 100,000 stock rows set to one value (checked names, counted plan,
# batches) against isql-fb running the one equivalent UPDATE.
kivo_add_bench(bench_bulk_change SOURCES bulk/BulkChangeBench.cpp)
target_link_libraries(bench_bulk_change PRIVATE kivoadd_ledgerbench)
