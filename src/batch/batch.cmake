# Runs without a window for scheduled jobs: the command line, the all-partner repair and the points check.
list(APPEND CORE_SOURCES
  src/batch/BatchArguments.cpp
  src/batch/BatchRun.cpp
)
