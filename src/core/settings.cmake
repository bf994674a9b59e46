list(APPEND CORE_SOURCES
  src/core/Amounts.cpp
  src/core/AppSettings.cpp
  src/core/Global.cpp
  src/core/ProfileFile.cpp
  src/core/Settings.cpp
  src/core/SqlServerTarget.cpp
)
list(APPEND CORE_SOURCES src/core/SharedState.cpp)
list(APPEND CORE_SOURCES src/core/LongRun.cpp)
