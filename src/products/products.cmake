# The product in/out history: product and partner lookups, the history of one product detail, its
# export, and the tab.
list(APPEND CORE_SOURCES
  src/products/ProductExport.cpp
  src/products/ProductHistory.cpp
  src/products/ProductLookup.cpp
  src/products/ProductSql.cpp
)
list(APPEND GUI_SOURCES
  src/products/ProductTab.cpp
)
