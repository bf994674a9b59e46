# The member tab.
list(APPEND GUI_SOURCES
  src/members/MemberTab.cpp
)
