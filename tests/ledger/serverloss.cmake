kivo_add_test(test_server_loss SOURCES ledger/ServerLossTest.cpp core/WindowFixture.cpp GUI DB)
