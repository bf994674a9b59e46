kivo_add_test(test_member_window SOURCES members/MemberWindowTest.cpp GUI DB)
kivo_add_test(test_points_check SOURCES members/PointsCheckTest.cpp DB)
kivo_add_test(test_member_list SOURCES members/MemberListTest.cpp DB)
