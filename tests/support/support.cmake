# The support every test program links and the benchmarks share: databases on the private server
# (TestDb), the isql runner (Isql), the T-SQL syntax check (TSqlCheck) and the window fixture.
add_library(kivoadd_testsupport STATIC
  support/Isql.cpp
  support/LoopbackHttp.cpp
  support/TSqlCheck.cpp
  support/ServerKill.cpp
  support/TestDb.cpp
  support/WorkbookReadBack.cpp
  support/WindowFixture.cpp
)
target_link_libraries(kivoadd_testsupport PUBLIC kivoadd_gui Qt6::Test Qt6::Network)
target_compile_definitions(kivoadd_testsupport PRIVATE KIVOADD_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  KIVOADD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KIVOADD_TSQL_CHECK="${CMAKE_CURRENT_SOURCE_DIR}/tsql/check.js")
target_include_directories(kivoadd_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
