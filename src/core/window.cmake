# Main window shell, start-up and the helpers they share.
list(APPEND CORE_SOURCES
  src/core/BackendChoice.cpp
  src/core/DateFormat.cpp
  src/core/LogLine.cpp
  src/core/RegistryKey.cpp
  src/core/ServDbFile.cpp
)
list(APPEND GUI_SOURCES
  src/core/FocusColour.cpp
  src/core/ImeMode.cpp
  src/core/MessageBox.cpp
  src/core/SplashForm.cpp
  src/core/StringGrid.cpp
  src/core/KoreanBox.cpp
  src/core/Tab.cpp
)
