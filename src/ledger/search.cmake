list(APPEND CORE_SOURCES
  src/ledger/PartnerSearch.cpp
)
