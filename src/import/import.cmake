# The product master import: workbook readers (.xlsx through QuaZip, .xls through FreeXL), the column
# mapping and its saved profiles, the row rules and the batched insert, and the tab.
find_package(QuaZip-Qt6 REQUIRED)
find_library(FREEXL freexl REQUIRED)
list(APPEND CORE_SOURCES
  src/import/CellText.cpp
  src/import/ImportDelete.cpp
  src/import/ImportGrid.cpp
  src/import/ImportMapping.cpp
  src/import/ImportRules.cpp
  src/import/ImportRun.cpp
  src/import/MappingProfiles.cpp
  src/import/WorkbookReader.cpp
  src/import/XlsReader.cpp
  src/import/XlsxReader.cpp
)
list(APPEND CORE_LIBRARIES QuaZip::QuaZip ${FREEXL})
list(APPEND GUI_SOURCES
  src/import/ImportTab.cpp
)
