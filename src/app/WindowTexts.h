/*
 * Supplies the user-visible and log texts as inline functions, so several sources can include the
 * header without duplicate definitions. Fixed texts come straight from a literal; the others take
 * the changing part, such as a port, a database name or a failure reason, and return the finished
 * sentence. Nothing is stored between calls, so they can be called in any order.
 */
#pragma once

#include <QString>

// Captions and messages of the main window and the start-up, in one place. The activity log's lines
// are in English, as the store product writes its own.
namespace window_text {

// Both the windowed and the batch start set this as Qt's application name. Qt derives default
// QSettings and QStandardPaths locations from it, so a different text would move whatever relies
// on those.
inline QString applicationName() { return QStringLiteral("KIVOII-ADD"); }
inline QString title() { return QStringLiteral("KIVOII 보조"); }

// Top bar.
inline QString hostLabel() { return QStringLiteral("호스트:"); }
inline QString reconnect() { return QStringLiteral("재접속"); }
inline QString sqlEditor() { return QStringLiteral("SQL편집기"); }
inline QString showWrittenRows() { return QStringLiteral("매입조회시 내역 보이기"); }

// Menu.
inline QString actionMenu() { return QStringLiteral("&Action"); }
inline QString openDb() { return QStringLiteral("Open DB"); }
inline QString closeDb() { return QStringLiteral("Close DB"); }
inline QString openSocket() { return QStringLiteral("Open Socket"); }
inline QString closeSocket() { return QStringLiteral("Close Socket"); }
inline QString businessSite() { return QStringLiteral("사업장 주소 변경"); }
inline QString settings() { return QStringLiteral("환경설정"); }

// Pages, in the store product's order.
inline QString memberPage() { return QStringLiteral("회원 거래 내역"); }
inline QString ledgerPage() { return QStringLiteral("매출/매입내역 및 정리"); }
inline QString productPage() { return QStringLiteral("상품입출고 내역"); }
inline QString salesDetailPage() { return QStringLiteral("매출상세내역"); }
inline QString importPage() { return QStringLiteral("상품자료 넣기"); }
inline QString addressPage() { return QStringLiteral("도로명주소로 변경"); }
inline QString bulkPage() { return QStringLiteral("일괄변경"); }
inline QString marginPage() { return QStringLiteral("판매이익"); }

// Status line.
inline QString noDatabase() { return QStringLiteral("열린 데이터베이스 없음"); }
inline QString settingsNoteSeparator() { return QStringLiteral(" / "); }

// Messages.
inline QString secretNotStored(const QString& caption, const QString& why)
{
    // The two-argument form of arg() fills both places in one pass, so a "%1" or "%2" occurring
    // inside the caption is not replaced by the reason.
    return QStringLiteral("%1을(를) 보호된 저장소에 넣지 못해 이번 실행에만 씁니다: %2").arg(caption, why);
}
inline QString openFailed(const QString& why) { return QStringLiteral("데이터베이스를 열지 못했습니다: %1").arg(why); }
inline QString closeWhileRunning() { return QStringLiteral("진행 중인 작업이 있습니다. 중지하고 닫을까요?"); }
inline QString hostNeeded(int port)
{
    // With port 4000 the bracket reads "(포트 4000이 붙습니다)".
    return QStringLiteral("서버 주소를 입력하세요. 예: 192.168.0.10 (포트 %1이 붙습니다)").arg(port);
}
inline QString noSettings() { return QStringLiteral("The settings are not loaded."); }
inline QString socketNotBound(int port, const QString& why)
{
    // Each arg() fills the lowest place number left, so the port must come first. The free text
    // goes in last, and a "%1" within it stays as it is.
    return QStringLiteral("Could not bind socket on port %1: %2").arg(port).arg(why);
}

// Start-up.
inline QString startupErrorCaption() { return QStringLiteral("Error"); }
// RunApplication shows this when SettingsComplete() is false, then ends with code 0 before a main
// window exists.
inline QString settingsIncomplete() { return QStringLiteral("Input Appropritate Option"); }
inline QString batchHelpHint() { return QStringLiteral("도움말: kivoadd --help"); }

// Activity log.
inline QString serverLost() { return QStringLiteral("Connection to the database server lost; the database is closed"); }
// The name is joined on unchanged: "shop.fdb" gives "Open DB(shop.fdb) completed successfully".
inline QString dbOpened(const QString& database) { return QStringLiteral("Open DB(") + database + QStringLiteral(") completed successfully"); }
inline QString dbClosed(const QString& database) { return QStringLiteral("Close DB(") + database + QStringLiteral(") completed successfully"); }
// The SQL Server database, named as the store product's log names it.
inline QString sqlServerDatabase() { return QStringLiteral("KIVODB"); }
inline QString socketOpened(int port) { return QStringLiteral("Open Socket(%1) completed successfully").arg(port); }
inline QString socketClosed(int port) { return QStringLiteral("Close Socket(%1) completed successfully").arg(port); }

} // namespace window_text
