# Demo data: the generator is logic (kivoadd_core); the command line fills a database with it.
list(APPEND CORE_SOURCES
  src/demo/DemoData.cpp
  src/demo/DemoRandom.cpp
  src/demo/KoreanSamples.cpp
  src/demo/TableWriter.cpp
)
add_executable(kivoadd_demo src/demo/main.cpp)
target_link_libraries(kivoadd_demo PRIVATE kivoadd_core)
