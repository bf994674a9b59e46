# The product master import: workbook readers (.xlsx through our zip reader over zlib; .xls through
# FreeXL in the helper kivoadd_xlsread, behind our own check of the compound file), the column mapping
# and its saved profiles, the row rules and the batched insert, and the tab.
find_package(ZLIB REQUIRED)
find_library(FREEXL freexl REQUIRED)
if(WIN32)
  # FreeXL is a static library there, over our own iconv (windows/iconv).
  find_path(FREEXL_INCLUDE freexl.h REQUIRED)
  find_library(FREEXL_ICONV iconv REQUIRED)
  include_directories(SYSTEM ${FREEXL_INCLUDE})
  list(APPEND FREEXL ${FREEXL_ICONV})
endif()
list(APPEND CORE_SOURCES
  src/import/CellText.cpp
  src/import/CompoundFile.cpp
  src/import/ImportDelete.cpp
  src/import/ImportGrid.cpp
  src/import/ImportMapping.cpp
  src/import/ImportRules.cpp
  src/import/ImportRun.cpp
  src/import/MappingProfiles.cpp
  src/import/WorkbookReader.cpp
  src/import/XlsChild.cpp
  src/import/XlsReader.cpp
  src/import/XlsxReader.cpp
  src/import/XmlScan.cpp
  src/import/ZipArchive.cpp
)
list(APPEND CORE_LIBRARIES ZLIB::ZLIB)
list(APPEND GUI_SOURCES
  src/import/ImportTab.cpp
)

# The .xls reader's own process, placed beside kivoadd: plain C++ and FreeXL, nothing else.
add_executable(kivoadd_xlsread src/import/XlsReadMain.cpp)
target_include_directories(kivoadd_xlsread PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kivoadd_xlsread PRIVATE ${FREEXL})
if(WIN32)
  target_link_libraries(kivoadd_xlsread PRIVATE shell32)
endif()
set_target_properties(kivoadd_xlsread PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
