kivo_add_test(test_server_kill_blocked SOURCES serverloss/BlockedKillTest.cpp GUI DB)
