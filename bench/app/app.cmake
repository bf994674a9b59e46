# The start-up of the program (its main window shown on the benchmark database) against a bare Qt
# Widgets program showing a window.
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
target_link_libraries(startup_floor PRIVATE Qt6::Widgets)

kivo_add_bench(bench_startup SOURCES app/StartupBench.cpp GUI)
target_compile_definitions(bench_startup PRIVATE KIVOADD_STARTUP_FLOOR="$<TARGET_FILE:startup_floor>")
add_dependencies(bench_startup startup_floor)
