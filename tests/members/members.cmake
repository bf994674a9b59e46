kivo_add_test(test_member_window SOURCES members/MemberWindowTest.cpp GUI DB)
