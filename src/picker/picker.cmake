list(APPEND CORE_SOURCES
  src/picker/PickerSearch.cpp
)
list(APPEND GUI_SOURCES
  src/picker/PartnerChooser.cpp
  src/picker/SelGRCForm.cpp
)
