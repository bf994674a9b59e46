/*
 * Calls the functions in ledger_text with fixed arguments and compares the whole returned string,
 * so a changed space, comma or particle fails a row. Each row of composed_data is a named pair of
 * finished text and expected sentence, and Qt Test runs composed once for each pair. The texts are
 * already built when the table is filled, which leaves the comparing slot without any logic of its
 * own.
 */
#include "ledger/LedgerTexts.h"

#include <QTest>

// Texts the ledger area puts together from its words: each must read as the sentence users know.
class LedgerTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void composed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Month, day, hour and minute have one digit here, so missing zero padding would show:
        // 09:07:41 in the question, 20240305-090741 in the file name.
        const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 41));
        QTest::newRow("balance label") << ledger_text::balanceLabel() << QStringLiteral("현재잔금:");
        QTest::newRow("running balance") << ledger_text::currentBalance(QStringLiteral("9,500")) << QStringLiteral("현재잔금: 9,500");
        QTest::newRow("undo question") << ledger_text::undoQuestion(at, 3)
                                       << QStringLiteral("2024-03-05 09:07:41에 기록하기 전의 잔금 기록으로 거래처 3곳을 되돌립니다. 계속할까요?");
        // A negative amount keeps its sign in front of the grouped digits: -1500 becomes -1,500.
        QTest::newRow("printed balance") << ledger_text::statementBalance(QStringLiteral("전미수금"), -1500)
                                         << QStringLiteral("전미수금: -1,500");
        QTest::newRow("printed period") << ledger_text::statementPeriod(QStringLiteral("2024-01-02"), QStringLiteral("2024-02-01"))
                                        << QStringLiteral("2024-01-02 ~ 2024-02-01");
        QTest::newRow("chart point") << ledger_text::chartPoint(QStringLiteral("2024-01-10"), 90000)
                                     << QStringLiteral("2024-01-10  잔금 90,000");
        // Four different counts, so two arguments in the wrong order would change the sentence.
        QTest::newRow("comparison") << ledger_text::compareSummary(120, 3, 14, 2)
                                    << QStringLiteral("같음 120일, 다름 3일, 새로 14일, 지움 2일");
        QTest::newRow("repair list title") << ledger_text::repairResultTitle() << QStringLiteral("전체조회기록 결과");
        QTest::newRow("repair export file") << ledger_text::repairExportFile(at) << QStringLiteral("전체조회기록-20240305-090741.xlsx");
        QTest::newRow("repair that compared") << ledger_text::repairWouldChange(3, 1, 0)
                                              << QStringLiteral("기록하면 바뀌는 거래처 3곳 — 기록하지 않았습니다 (같음 1곳, 실패 0곳)");
        QTest::newRow("repair that wrote") << ledger_text::repairChanged(1, 1, 1) << QStringLiteral("변경 1곳, 같음 1곳, 실패 1곳");
        QTest::newRow("undo file place") << ledger_text::undoPartner(QStringLiteral("S001"), ledger_kind::PurchaseSupplier)
                                         << QStringLiteral("거래처 S001(매입처)");
        QTest::newRow("undo file without an object") << ledger_text::undoNoObject() << QStringLiteral("파일에 '{…}'이(가) 없거나 올바르지 않습니다");
    }

    void composed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

// Composing strings needs no window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(LedgerTextsTest)
#include "LedgerTextsTest.moc"
