kivo_add_test(test_partnersearch SOURCES ledger/PartnerSearchTest.cpp DB)
