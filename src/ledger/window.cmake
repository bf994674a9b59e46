list(APPEND GUI_SOURCES src/ledger/LedgerTab.cpp)
