list(APPEND CORE_SOURCES
  src/core/StoreCodes.cpp
  src/core/XlsxExport.cpp
)
