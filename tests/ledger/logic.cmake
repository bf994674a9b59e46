kivo_add_test(test_partnerledger SOURCES ledger/PartnerLedgerTest.cpp)
kivo_add_test(test_balancerebuild SOURCES ledger/BalanceRebuildTest.cpp)
kivo_add_test(test_ledgerflow SOURCES ledger/LedgerFlowTest.cpp DB)
kivo_add_test(test_rebuildflow SOURCES ledger/RebuildFlowTest.cpp DB)
