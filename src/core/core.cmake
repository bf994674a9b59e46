# The ground floor: settings files, the data module, amounts and code page 949, the store's code
# values, grids, charts, export, the tab contract and the long-run runner. Nothing here includes a tab.
list(APPEND CORE_SOURCES
  src/core/Amounts.cpp
  src/core/AppSettings.cpp
  src/core/BackendChoice.cpp
  src/core/ChartModel.cpp
  src/core/ConnectionText.cpp
  src/core/Cp949.cpp
  src/core/DataModule.cpp
  src/core/DbText.cpp
  src/core/FirebirdSession.cpp
  src/core/DateFormat.cpp
  src/core/DbErrorText.cpp
  src/core/FirebirdClient.cpp
  src/core/Global.cpp
  src/core/GridColumns.cpp
  src/core/GridModel.cpp
  src/core/GridModelTexts.cpp
  src/core/HttpRedirect.cpp
  src/core/LogLine.cpp
  src/core/LongRun.cpp
  src/core/NarrowPath.cpp
  src/core/PeriodShortcuts.cpp
  src/core/ProfileFile.cpp
  src/core/QueryResult.cpp
  src/core/QuitSignals.cpp
  src/core/RegistryKey.cpp
  src/core/SecretProtect.cpp
  src/core/SecretStore.cpp
  src/core/ReportModel.cpp
  src/core/ServDbFile.cpp
  src/core/SettingKeys.cpp
  src/core/ServerLoss.cpp
  src/core/SettingsEdit.cpp
  src/core/Settings.cpp
  src/core/SqlLexer.cpp
  src/core/SharedState.cpp
  src/core/SqlServerTarget.cpp
  src/core/StoreCodes.cpp
  src/core/StoreTableWords.cpp
  src/core/StoreName.cpp
  src/core/Statement.cpp
  src/core/UndoFile.cpp
  src/core/UndoJournal.cpp
  src/core/UpdateCheck.cpp
  src/core/ValueBinder.cpp
  src/core/XlsxExport.cpp
)
# DPAPI keeps the secrets of the settings on Windows.
if(WIN32)
  list(APPEND CORE_LIBRARIES crypt32)
endif()
list(APPEND GUI_SOURCES
  src/core/BandedGrid.cpp
  src/core/ChartView.cpp
  src/core/FocusColour.cpp
  src/core/GridFooter.cpp
  src/core/ImeMode.cpp
  src/core/KoreanBox.cpp
  src/core/MessageBox.cpp
  src/core/SaveDialog.cpp
  src/core/StatementPrinter.cpp
  src/core/PeriodButton.cpp
  src/core/SecretPrompt.cpp
  src/core/SettingsDialog.cpp
  src/core/SplashForm.cpp
  src/core/StringGrid.cpp
  src/core/Tab.cpp
  src/core/TabContext.cpp
)
if(WIN32)
  # The registry, and the input method's mode.
  list(APPEND CORE_LIBRARIES advapi32 imm32)
endif()
