# The T-SQL syntax check belongs to the shared test support: any test may check SQL Server statements.
target_sources(kivoadd_testsupport PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/TSqlCheck.cpp)
target_compile_definitions(kivoadd_testsupport PRIVATE KIVOADD_TSQL_CHECK="${CMAKE_CURRENT_SOURCE_DIR}/tsql/check.js")
