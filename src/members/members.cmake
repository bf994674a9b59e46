# Member searches, the all-members point list, and the member tab.
list(APPEND CORE_SOURCES
  src/members/MemberLedger.cpp
  src/members/MemberSearch.cpp
  src/members/MemberSql.cpp
)
list(APPEND GUI_SOURCES
  src/members/MemberTab.cpp
)
