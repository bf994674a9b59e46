# Benchmarks of the partner ledger area: ledger builds, the record step, the SQL Server rebuild and
# the all-partner repair (the rebuild ones on a stand-in database they make on the bench server).
add_library(kivoadd_ledgerbench STATIC ${CMAKE_CURRENT_LIST_DIR}/LedgerBenchSupport.cpp)
target_link_libraries(kivoadd_ledgerbench PUBLIC kivoadd_benchsupport)
target_include_directories(kivoadd_ledgerbench PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(kivoadd_ledgerbench PRIVATE KIVOADD_BENCH_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")

kivo_add_bench(bench_ledger_build SOURCES ledger/LedgerBuildBench.cpp)
target_link_libraries(bench_ledger_build PRIVATE kivoadd_ledgerbench)
kivo_add_bench(bench_ledger_rebuild SOURCES ledger/LedgerRebuildBench.cpp)
target_link_libraries(bench_ledger_rebuild PRIVATE kivoadd_ledgerbench)
