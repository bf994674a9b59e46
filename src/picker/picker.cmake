list(APPEND CORE_SOURCES
)
list(APPEND GUI_SOURCES
  src/picker/PartnerChooser.cpp
  src/picker/SelGRCForm.cpp
  src/picker/ShowPicker.cpp
)
