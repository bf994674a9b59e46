kivo_add_test(test_ledger_window SOURCES ledger/LedgerWindowTest.cpp core/WindowFixture.cpp GUI DB)
