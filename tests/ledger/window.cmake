kivo_add_test(test_ledger_window SOURCES ledger/LedgerWindowTest.cpp core/WindowFixture.cpp GUI DB)
kivo_add_test(test_repair_window SOURCES ledger/RepairWindowTest.cpp core/WindowFixture.cpp GUI DB)
