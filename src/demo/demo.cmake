# Demo data: the generator builds into a library of its own (the program never links it); the
# command line kivoadd_demo fills a database with it.
list(APPEND DEMO_SOURCES
  src/demo/DemoData.cpp
  src/demo/DemoRandom.cpp
  src/demo/KoreanSamples.cpp
  src/demo/TableWriter.cpp
)
