list(APPEND CORE_SOURCES
  src/ledger/AllPartnerRepair.cpp
  src/ledger/AmountLimits.cpp
  src/ledger/BalanceRebuild.cpp
  src/ledger/BalanceRecords.cpp
  src/ledger/CarriedOver.cpp
  src/ledger/LedgerBuilder.cpp
  src/ledger/LedgerColumns.cpp
  src/ledger/LedgerSql.cpp
  src/ledger/MemberLedger.cpp
  src/ledger/PartnerLedger.cpp
  src/ledger/RowInUse.cpp
  src/ledger/WholeNumber.cpp
)
