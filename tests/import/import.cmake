# A stand-in for the .xls helper that misbehaves as its input file tells it (crash, hang, spin,
# allocate, garbage, endless output): how the program takes whatever the helper does.
add_executable(test_import_fakehelper import/FakeXlsHelper.cpp)
target_include_directories(test_import_fakehelper PRIVATE ${CMAKE_SOURCE_DIR}/src)

kivo_add_test(test_import_reader SOURCES import/WorkbookReaderTest.cpp)
kivo_add_test(test_import_rules SOURCES import/ImportRulesTest.cpp)
kivo_add_test(test_import_run SOURCES import/ImportRunTest.cpp DB)
kivo_add_test(test_import_tab SOURCES import/ImportTabTest.cpp GUI DB)
add_dependencies(test_import_reader kivoadd_xlsread test_import_fakehelper)
add_dependencies(test_import_tab kivoadd_xlsread)
# Under Wine the tests run in folders of drive C:, where a bare "/work/..." would name C:\work: the
# Linux root is drive Z:.
set(linux_root "")
if(WIN32)
  set(linux_root "Z:")
endif()
target_compile_definitions(test_import_reader PRIVATE
  KIVOADD_FAKE_XLS_HELPER="${linux_root}$<TARGET_FILE:test_import_fakehelper>"
  KIVOADD_HOSTILE_GENERATOR="${CMAKE_CURRENT_SOURCE_DIR}/import/make_hostile_workbooks.py")
# The test programs live apart from the helper the program finds beside itself.
foreach(t test_import_reader test_import_tab)
  set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "KIVOADD_XLSREAD=$<TARGET_FILE:kivoadd_xlsread>")
endforeach()
