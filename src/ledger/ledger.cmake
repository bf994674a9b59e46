# Partner search, ledger builder, balance records, the all-partner repair, the SQL Server rebuild, and
# the ledger tab.
list(APPEND CORE_SOURCES
  src/ledger/AllPartnerRepair.cpp
  src/ledger/AmountLimits.cpp
  src/ledger/BalanceRebuild.cpp
  src/ledger/BalanceColumns.cpp
  src/ledger/BalanceComparison.cpp
  src/ledger/BalancePoints.cpp
  src/ledger/BalanceRecords.cpp
  src/ledger/BalanceUndo.cpp
  src/ledger/CarriedOver.cpp
  src/ledger/LedgerBuilder.cpp
  src/ledger/LedgerColumns.cpp
  src/ledger/LedgerSql.cpp
  src/ledger/PartnerLedger.cpp
  src/ledger/RepairRecording.cpp
  src/ledger/RepairResult.cpp
  src/ledger/RowInUse.cpp
  src/ledger/WholeNumber.cpp
)
list(APPEND GUI_SOURCES
  src/ledger/BalanceCompareDialog.cpp
  src/ledger/LedgerBalanceChart.cpp
  src/ledger/LedgerTab.cpp
  src/ledger/RepairResultDialog.cpp
)
