list(APPEND CORE_SOURCES
  src/core/Cp949.cpp
  src/core/DataModule.cpp
  src/core/GridColumns.cpp
  src/core/GridModel.cpp
)

