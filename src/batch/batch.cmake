# Runs without a window for scheduled jobs: the command line and the all-partner repair.
list(APPEND CORE_SOURCES
  src/batch/BatchArguments.cpp
  src/batch/BatchRepair.cpp
)
