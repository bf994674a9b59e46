list(APPEND CORE_SOURCES
  src/picker/PickerSearch.cpp
)
