# The margin analysis: its statements, the views' rows and layouts, the chart and the tab.
list(APPEND CORE_SOURCES
  src/margins/MarginAnalysis.cpp
  src/margins/MarginSql.cpp
)
list(APPEND GUI_SOURCES
  src/margins/MarginChart.cpp
  src/margins/MarginTab.cpp
)
