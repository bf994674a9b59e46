# Finding a partner: the name search of the tabs, the picker's narrowing search and the select they
# share.
list(APPEND CORE_SOURCES
  src/partners/PartnerSearch.cpp
  src/partners/PartnerSelect.cpp
  src/partners/PickerSearch.cpp
)
