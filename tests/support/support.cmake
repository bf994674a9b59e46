# The support the test programs link and the benchmarks share, in two parts:
# - kivoadd_testsupport_logic, for the logic tests (it links no widget): databases on the private
#   server (TestDb), the isql runner (Isql), the T-SQL syntax check (TSqlCheck), loopback HTTP
#   servers, workbooks read back, and a TabContext of a test's own (FakeTabContext);
# - kivoadd_testsupport, for the window tests: all of the above and the window fixture.
add_library(kivoadd_testsupport_logic STATIC
  support/FakeTabContext.cpp
  support/Isql.cpp
  support/LoopbackHttp.cpp
  support/TSqlCheck.cpp
  support/ServerKill.cpp
  support/TestDb.cpp
  support/WorkbookReadBack.cpp
)
target_link_libraries(kivoadd_testsupport_logic PUBLIC kivoadd_core Qt6::Test Qt6::Network)
target_compile_definitions(kivoadd_testsupport_logic PRIVATE KIVOADD_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  KIVOADD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KIVOADD_TSQL_CHECK="${CMAKE_CURRENT_SOURCE_DIR}/tsql/check.js")
target_include_directories(kivoadd_testsupport_logic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)

add_library(kivoadd_testsupport STATIC
  support/WindowFixture.cpp
)
target_link_libraries(kivoadd_testsupport PUBLIC kivoadd_testsupport_logic kivoadd_gui Qt6::Test Qt6::Network)
target_include_directories(kivoadd_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
