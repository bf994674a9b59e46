# The SQL tidier: the spacing squeeze, what a statement does before it runs, running it, and the
# panel on the import tab.
list(APPEND CORE_SOURCES
  src/sqlpanel/SqlRun.cpp
  src/sqlpanel/SqlSqueeze.cpp
  src/sqlpanel/SqlStatement.cpp
)
list(APPEND GUI_SOURCES
  src/sqlpanel/SqlPanel.cpp
)
