# The sales detail of one customer over a period: its statement on both back ends, the report rows
# with the running balance, and the tab.
list(APPEND CORE_SOURCES
  src/sales/SalesDetail.cpp
  src/sales/SalesDetailSql.cpp
)
list(APPEND GUI_SOURCES
  src/sales/SalesDetailTab.cpp
)
