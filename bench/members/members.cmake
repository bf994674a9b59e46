# Benchmarks of the member tab.
kivo_add_bench(bench_member_list SOURCES members/MemberListBench.cpp)
