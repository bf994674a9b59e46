# The bulk change: the catalogue check of the typed names, the plan counted before the question,
# the batches, and the tab.
list(APPEND CORE_SOURCES
  src/bulk/BulkChange.cpp
  src/bulk/Catalogue.cpp
)
list(APPEND GUI_SOURCES
  src/bulk/BulkTab.cpp
)
