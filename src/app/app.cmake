# The start-up sequence and the main window that assembles the tabs.
list(APPEND GUI_SOURCES
  src/app/MainWindow.cpp
  src/app/QtTranslation.cpp
  src/app/Startup.cpp
)
