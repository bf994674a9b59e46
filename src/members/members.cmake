# Member searches, the all-members point list, the points check, and the member tab.
list(APPEND CORE_SOURCES
  src/members/MemberLedger.cpp
  src/members/MemberSearch.cpp
  src/members/MemberSql.cpp
  src/members/PointsCheck.cpp
  src/members/PointsFix.cpp
  src/members/PointsSql.cpp
)
list(APPEND GUI_SOURCES
  src/members/MemberTab.cpp
  src/members/PointsCheckDialog.cpp
)
