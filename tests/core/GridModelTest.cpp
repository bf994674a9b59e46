#include "core/Amounts.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QTest>

#include <limits>

// The grid model's compact cells: a cell keeps what it was written from and makes its text when asked,
// so every way of writing a cell must read back exactly what the texts and values were, whichever of its
// forms (a number, a date, a shared text, a whole value kept aside) it was stored in.
class GridModelTest : public QObject
{
    Q_OBJECT

private slots:
    void typedCellsReadBackAsFormatted_data()
    {
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QVariant>("value");

        const qint64 edge = (qint64(1) << 55) - 1;
        QTest::newRow("amount") << CellKind::Amount << QVariant(qint64(-1234567));
        QTest::newRow("amount at the compact edge") << CellKind::Amount << QVariant(edge);
        QTest::newRow("amount past the compact edge") << CellKind::Amount << QVariant(edge + 1);
        QTest::newRow("amount below the compact edge") << CellKind::Amount << QVariant(-edge - 2);
        QTest::newRow("smallest amount") << CellKind::Amount << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("int amount") << CellKind::Amount << QVariant(-999);
        QTest::newRow("largest int") << CellKind::Amount << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("amount text") << CellKind::Amount << QVariant(QStringLiteral("1500.00"));
        QTest::newRow("amount text rounded") << CellKind::Amount << QVariant(QStringLiteral("1234.5"));
        QTest::newRow("amount fraction") << CellKind::Amount << QVariant(2.5);
        QTest::newRow("unsigned amount") << CellKind::Amount << QVariant(uint(7));
        QTest::newRow("number whole double") << CellKind::Number << QVariant(3.0);
        QTest::newRow("number fraction") << CellKind::Number << QVariant(-0.25);
        QTest::newRow("number not exact in binary") << CellKind::Number << QVariant(0.1);
        QTest::newRow("number text kept") << CellKind::Number << QVariant(QStringLiteral("7.50"));
        QTest::newRow("number text zero") << CellKind::Number << QVariant(QStringLiteral("0"));
        QTest::newRow("number text no number") << CellKind::Number << QVariant(QStringLiteral("n/a"));
        QTest::newRow("grouped text") << CellKind::GroupedNumber << QVariant(QStringLiteral("12345.25"));
        QTest::newRow("grouped whole") << CellKind::GroupedNumber << QVariant(qint64(1234567));
        QTest::newRow("grouped stored points") << CellKind::GroupedNumber << QVariant(QStringLiteral("1000.00"));
        QTest::newRow("grouped negative text") << CellKind::GroupedNumber << QVariant(QStringLiteral("-1500"));
        QTest::newRow("number text with a space") << CellKind::Number << QVariant(QStringLiteral(" 12"));
        QTest::newRow("number text in exponent form") << CellKind::Number << QVariant(QStringLiteral("1e3"));
        QTest::newRow("date") << CellKind::Date << QVariant(QDate(2024, 2, 29));
        QTest::newRow("old date") << CellKind::Date << QVariant(QDate(-4000, 1, 1));
        QTest::newRow("invalid date") << CellKind::Date << QVariant(QDate());
        QTest::newRow("date and time") << CellKind::Date << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
        QTest::newRow("date as text") << CellKind::Date << QVariant(QStringLiteral("2024-12-31"));
        QTest::newRow("korean text") << CellKind::Text << QVariant(QStringLiteral("거래처 가나다"));
        QTest::newRow("latin-1 text") << CellKind::Text << QVariant(QStringLiteral("caf\u00e9 \u00ff"));
        QTest::newRow("empty text") << CellKind::Text << QVariant(QString(QLatin1String("")));
        QTest::newRow("null text") << CellKind::Text << QVariant(QString());
        QTest::newRow("code") << CellKind::Code << QVariant(QStringLiteral("0880123"));
        QTest::newRow("text of an int") << CellKind::Text << QVariant(42);
        QTest::newRow("bool") << CellKind::Text << QVariant(true);
        QTest::newRow("null int") << CellKind::Amount << QVariant(QMetaType::fromType<int>());
        QTest::newRow("none") << CellKind::Amount << QVariant();
    }

    void typedCellsReadBackAsFormatted()
    {
        QFETCH(CellKind, kind);
        QFETCH(QVariant, value);
        const QString text = FormatCell(kind, value);
        const QVariant typed = TypedCellValue(kind, value, text);
        // In a column of its own kind and in a text column (other kinds than the cell's), on the first
        // row and below a neighbour with the same value.
        for (const CellKind colKind : {kind, CellKind::Text}) {
            GridModel model(4, 2);
            model.setColKind(0, colKind);
            model.setTypedCell(0, 1, kind, value);
            model.setTypedCell(0, 2, kind, value);
            for (int row : {1, 2}) {
                QCOMPARE(model.cell(0, row), text);
                QCOMPARE(model.cell(0, row).isNull(), text.isNull());
                const QVariant back = model.value(0, row);
                QCOMPARE(back.typeId(), typed.typeId());
                QCOMPARE(back.isNull(), typed.isNull());
                QCOMPARE(back, typed);
            }
            // Written with the text and the value side by side, the cell keeps both as given.
            model.setCell(0, 3, text, typed);
            QCOMPARE(model.cell(0, 3), text);
            QCOMPARE(model.value(0, 3).typeId(), typed.typeId());
            QCOMPARE(model.value(0, 3), typed);
        }
    }

    void aTextAndAValueThatDisagreeStayAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("amount shown otherwise") << QStringLiteral("1234") << QVariant(qint64(1234));
        QTest::newRow("word over a number") << QStringLiteral("합계") << QVariant(qint64(5));
        QTest::newRow("no text, a value") << QString() << QVariant(qint64(5));
        QTest::newRow("text over a date") << QStringLiteral("오늘") << QVariant(QDate(2024, 1, 2));
        QTest::newRow("text beside another text") << QStringLiteral("shown") << QVariant(QStringLiteral("kept"));
        QTest::newRow("double with low bits") << QStringLiteral("0.1") << QVariant(0.1);
    }

    void aTextAndAValueThatDisagreeStayAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        GridModel model(3, 2);
        model.setColKind(0, CellKind::Amount);
        model.setCell(0, 1, text, value);
        QCOMPARE(model.cell(0, 1), text);
        QCOMPARE(model.value(0, 1).typeId(), value.typeId());
        QCOMPARE(model.value(0, 1), value);
        // The text alone changes and the value stays; the value alone changes and the text stays.
        model.setCell(0, 1, QStringLiteral("새 글"));
        QCOMPARE(model.cell(0, 1), QStringLiteral("새 글"));
        QCOMPARE(model.value(0, 1), value);
        model.setValue(0, 1, QVariant(qint64(77)));
        QCOMPARE(model.cell(0, 1), QStringLiteral("새 글"));
        QCOMPARE(model.value(0, 1), QVariant(qint64(77)));
    }

    // Equal texts share one stored copy: writing one cell over must leave the others as they were.
    void sharedTextsStayWithTheirCells()
    {
        GridModel model(1, 3);
        model.setColKind(1, CellKind::Amount);
        model.setRowCount(101);
        for (int r = 1; r <= 100; ++r) {
            model.setTypedCell(0, r, CellKind::Text, QStringLiteral("상품 %1").arg(r % 3));
            model.setCell(2, r, QStringLiteral("같은 글"));
        }
        model.setCell(0, 50, QStringLiteral("바뀐 상품"));
        model.setTypedCell(2, 51, CellKind::Code, QStringLiteral("A-51"));
        model.clearRow(52);
        for (int r = 1; r <= 100; ++r) {
            const QString product = r == 50 ? QStringLiteral("바뀐 상품") : r == 52 ? QString() : QStringLiteral("상품 %1").arg(r % 3);
            QCOMPARE(model.cell(0, r), product);
            const QString same = r == 51 ? QStringLiteral("A-51") : r == 52 ? QString() : QStringLiteral("같은 글");
            QCOMPARE(model.cell(2, r), same);
        }
        // Written as text only, the cell keeps the value it had.
        QCOMPARE(model.value(0, 50), QVariant(QStringLiteral("상품 2")));
        QCOMPARE(model.value(0, 49), QVariant(QStringLiteral("상품 1")));
    }

    // A grid refilled many times with texts each new: the store drops what no cell uses, and the
    // cells still in use keep their texts through it.
    void refillsDoNotGrowTheModelAndKeepTheTextsInUse()
    {
        const int rows = 100000;  // several megabytes of texts: enough to be compacted
        GridModel model(1, 2);
        const auto fill = [&](int round) {
            model.setRowCount(2);
            model.clearRow(1);
            model.setRowCount(rows + 1);
            for (int r = 1; r <= rows; ++r) {
                model.setTypedCell(0, r, CellKind::Code, QStringLiteral("%1-전표-%2").arg(round).arg(r, 8, 10, QLatin1Char('0')));
                model.setTypedCell(1, r, CellKind::Text, QStringLiteral("kept while rows go %1").arg(r));
            }
        };
        fill(0);
        const std::size_t first = model.bytesHeld();
        for (int round = 1; round <= 4; ++round)
            fill(round);
        QVERIFY2(model.bytesHeld() < first * 3 / 2, qPrintable(QStringLiteral("%1 then %2 bytes").arg(first).arg(model.bytesHeld())));
        // Rows cleared one by one until most of the texts are dropped: the rest read back unchanged.
        for (int r = 1; r <= rows; ++r)
            if (r % 10 != 0)
                model.clearRow(r);
        for (int r = 10; r <= rows; r += 10) {
            QCOMPARE(model.cell(0, r), QStringLiteral("4-전표-%1").arg(r, 8, 10, QLatin1Char('0')));
            QCOMPARE(model.cell(1, r), QStringLiteral("kept while rows go %1").arg(r));
        }
        QVERIFY(model.cell(0, 11).isEmpty());
    }

    // What a line of a long history costs: the goal of a million lines in a grid under 300 MB leaves
    // about 250 bytes a line once the process itself is counted.
    void aHistoryLineTakesAFewHundredBytes()
    {
        const GridColumns columns{
            {QStringLiteral("일자"), 80, CellKind::Date},     {QStringLiteral("전표번호"), 150, CellKind::Code},
            {QStringLiteral("출입"), 35, CellKind::Text},     {QStringLiteral("업체명"), 120, CellKind::Text},
            {QStringLiteral("상품명"), 180, CellKind::Text},  {QStringLiteral("매입가"), 60, CellKind::Amount},
            {QStringLiteral("수량"), 50, CellKind::Amount},   {QStringLiteral("금액"), 70, CellKind::Amount},
            {QStringLiteral("할인율"), 40, CellKind::Number}, {QStringLiteral("포스"), 30, CellKind::Code},
        };
        GridModel model(1, 1);
        ApplyColumns(model, columns);
        std::vector<GridRow> rows;
        const int lines = 50000;
        for (int i = 0; i < lines; ++i)
            rows.push_back({QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                            QStringLiteral("20241231-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("매출"),
                            QStringLiteral("거래처 %1").arg(i % 500), QStringLiteral("볼펜 0.5mm 검정"), qlonglong(1200),
                            qlonglong(i % 7 - 1), qlonglong(1500 * (i % 7 - 1)), QStringLiteral("0"), QStringLiteral("01")});
        FillRows(model, columns, rows);
        const double perLine = double(model.bytesHeld()) / lines;
        QVERIFY2(perLine < 150, qPrintable(QStringLiteral("%1 bytes a line").arg(perLine)));
        QCOMPARE(model.cell(1, lines), QStringLiteral("20241231-%1").arg(lines - 1, 6, 10, QLatin1Char('0')));
        QCOMPARE(model.cell(7, 3), QStringLiteral("1,500"));
        QCOMPARE(model.value(8, 3), QVariant(0.0));
        QCOMPARE(model.cell(8, 3), QStringLiteral("0"));
    }

    void sortingMovesWholeRowsWithTheirColours()
    {
        GridModel model(1, 3);
        model.setRowCount(201);
        for (int r = 1; r <= 200; ++r) {
            model.setTypedCell(0, r, CellKind::Amount, qlonglong((r * 37) % 200 - 100));
            model.setTypedCell(1, r, CellKind::Text, QStringLiteral("행 %1").arg(r));
            // More colours than the model shares: each still comes back as given.
            model.setRowForeground(r, QColor(r, 0, 0));
        }
        model.sortRows(0, Qt::AscendingOrder);
        qlonglong previous = std::numeric_limits<qlonglong>::min();
        for (int r = 1; r <= 200; ++r) {
            const qlonglong v = model.value(0, r).toLongLong();
            QVERIFY(v >= previous);
            previous = v;
            const int from = model.cell(1, r).mid(2).toInt();
            QCOMPARE((from * 37) % 200 - 100, v);
            QCOMPARE(model.rowForeground(r).value<QColor>(), QColor(from, 0, 0));
        }
    }

    void aTextTooLongForTheStoreIsKeptWhole()
    {
        GridModel model(2, 1);
        const QString longText(600000, QLatin1Char('x'));
        model.setTypedCell(0, 1, CellKind::Text, longText);
        QCOMPARE(model.cell(0, 1), longText);
        QCOMPARE(model.value(0, 1), QVariant(longText));
        model.setCell(0, 1, longText + QLatin1Char('y'));
        QCOMPARE(model.cell(0, 1).size(), longText.size() + 1);
    }
};

QTEST_GUILESS_MAIN(GridModelTest)
#include "GridModelTest.moc"
