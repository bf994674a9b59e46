/*
 * Checks typed cells from the formatter up to sorting. FormatCell is tested as a plain function,
 * then ApplyColumns and FillRows carry column lists and raw values into a GridModel, whose texts,
 * values and signals are read back. Slots ending in _data are not tests: Qt Test runs each to feed
 * rows to the slot named without the suffix. Each slot builds its own models, so no state passes
 * between tests. The model's own calls take column then row, with row 0 as the header, while Qt
 * indexes take row then column and leave the header out, so cell(2, 4) is index(3, 2).
 */
#include "core/Amounts.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// Joins one column's shown texts from top to bottom, so a whole sort order can be compared as one
// string. It starts at row 1 because row 0 holds the header.
QString columnTexts(const GridModel& model, int col)
{
    QStringList texts;
    for (int r = 1; r < model.rowCount(); ++r)
        texts << model.cell(col, r);
    return texts.join(QLatin1Char(' '));
}

} // namespace

// Typed grid cells: how a value shows in its column, how a column list and typed rows fill a grid
// model, and how the model keeps and sorts by the values.
class GridColumnsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a kind, a raw value and the exact text expected. The same input can differ by
    // kind: 1234567 is grouped as an Amount, while a plain Number such as 1200 gets no comma.
    void formatCell_data()
    {
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("amount") << CellKind::Amount << QVariant(qint64(1234567)) << "1,234,567";
        QTest::newRow("negative amount") << CellKind::Amount << QVariant(qint64(-2159000000)) << "-2,159,000,000";
        QTest::newRow("zero amount") << CellKind::Amount << QVariant(qint64(0)) << "0";
        QTest::newRow("int amount") << CellKind::Amount << QVariant(-999) << "-999";
        // The lowest qint64 has no positive counterpart, so grouping the digits by first negating
        // the value would overflow here.
        QTest::newRow("smallest amount") << CellKind::Amount << QVariant(std::numeric_limits<qint64>::min())
                                         << "-9,223,372,036,854,775,808";
        QTest::newRow("amount as stored text") << CellKind::Amount << QVariant(QStringLiteral("1500.00")) << "1,500";
        // An empty variant shows as nothing, unlike a real zero, which shows as "0".
        QTest::newRow("no amount") << CellKind::Amount << QVariant() << "";
        QTest::newRow("whole number") << CellKind::Number << QVariant(3.0) << "3";
        QTest::newRow("fraction") << CellKind::Number << QVariant(2.5) << "2.5";
        QTest::newRow("negative fraction") << CellKind::Number << QVariant(-0.25) << "-0.25";
        // A fraction in number text goes only when it is all zeros: "12.0" becomes "12" and "7.00"
        // becomes "7", but "7.50" keeps its last zero.
        QTest::newRow("number text with .0") << CellKind::Number << QVariant(QStringLiteral("12.0")) << "12";
        QTest::newRow("number text with .00") << CellKind::Number << QVariant(QStringLiteral("7.00")) << "7";
        QTest::newRow("number text kept") << CellKind::Number << QVariant(QStringLiteral("7.50")) << "7.50";
        QTest::newRow("integer number") << CellKind::Number << QVariant(qint64(1200)) << "1200";
        QTest::newRow("grouped whole") << CellKind::GroupedNumber << QVariant(qint64(1234567)) << "1,234,567";
        QTest::newRow("grouped stored text") << CellKind::GroupedNumber << QVariant(QStringLiteral("1000.00")) << "1,000";
        // Commas go into the whole part only; the digits after the point stay as they were stored.
        QTest::newRow("grouped fraction kept") << CellKind::GroupedNumber << QVariant(QStringLiteral("12345.25")) << "12,345.25";
        QTest::newRow("grouped negative") << CellKind::GroupedNumber << QVariant(QStringLiteral("-1500")) << "-1,500";
        QTest::newRow("grouped small") << CellKind::GroupedNumber << QVariant(QStringLiteral("999")) << "999";
        // A grouped number passes text that is no number through unchanged, whereas an Amount
        // throws on it.
        QTest::newRow("grouped no number") << CellKind::GroupedNumber << QVariant(QStringLiteral("합계")) << "합계";
        QTest::newRow("date") << CellKind::Date << QVariant(QDate(2024, 3, 5)) << "2024-03-05";
        QTest::newRow("date and time") << CellKind::Date << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59)))
                                       << "1999-12-31";
        // The variant does hold a QDate here, only an invalid one, so this is a different case
        // from an empty variant. Both show as nothing.
        QTest::newRow("invalid date") << CellKind::Date << QVariant(QDate()) << "";
        QTest::newRow("text") << CellKind::Text << QVariant(QStringLiteral("문구 1")) << "문구 1";
        // Codes are text even when they are all digits. Read as a number, 0880123 would lose its
        // leading zero.
        QTest::newRow("code keeps leading zeros") << CellKind::Code << QVariant(QStringLiteral("0880123")) << "0880123";
        QTest::newRow("no text") << CellKind::Text << QVariant() << "";
    }

    void formatCell()
    {
        QFETCH(CellKind, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(FormatCell(kind, value), text);
    }

    void amountThatIsNoNumberIsAnError()
    {
        // The leading digits do not save the text: "12a" must throw rather than be read as 12.
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatCell(CellKind::Amount, QStringLiteral("12a")));
    }

    void alignmentComesFromTheKindUnlessGiven_data()
    {
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<Qt::Alignment>("given");
        QTest::addColumn<Qt::Alignment>("effective");
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
        // An empty Qt::Alignment stands for "not given", which lets the kind decide. The last two
        // rows give one, and it wins over the kind.
        QTest::newRow("amount") << CellKind::Amount << Qt::Alignment() << right;
        QTest::newRow("number") << CellKind::Number << Qt::Alignment() << right;
        QTest::newRow("text") << CellKind::Text << Qt::Alignment() << left;
        QTest::newRow("code") << CellKind::Code << Qt::Alignment() << left;
        QTest::newRow("date") << CellKind::Date << Qt::Alignment() << left;
        QTest::newRow("centred date") << CellKind::Date << centre << centre;
        QTest::newRow("amount on the left") << CellKind::Amount << left << left;
    }

    void alignmentComesFromTheKindUnlessGiven()
    {
        QFETCH(CellKind, kind);
        QFETCH(Qt::Alignment, given);
        QFETCH(Qt::Alignment, effective);
        GridColumn column{QStringLiteral("x"), 50, kind, given};
        QCOMPARE(column.effectiveAlignment(), effective);
    }

    void columnsAndRowsFillTheModel()
    {
        const GridColumns columns{
            {QStringLiteral("일자"), 80, CellKind::Date},
            {QStringLiteral("코드"), 60, CellKind::Code},
            {QStringLiteral("금액"), 90, CellKind::Amount},
        };
        // Five rows and seven columns, more columns than the list has, so ApplyColumns must cut
        // the model down to three.
        GridModel model(5, 7);  // leftovers from an earlier fill
        // This cell lies where the third filled row lands, so the later check on cell(0, 4) also
        // shows that the old text was replaced.
        model.setCell(0, 4, QStringLiteral("old"));
        // The tester listens to the model's signals for the rest of the test and fails it if the
        // model breaks Qt's item model contract.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ApplyColumns(model, columns);
        QCOMPARE(model.colCount(), 3);
        QCOMPARE(model.rowTexts(0), QStringList({QStringLiteral("일자"), QStringLiteral("코드"), QStringLiteral("금액")}));
        QCOMPARE(model.colWidth(2), 90);
        QCOMPARE(model.colAlignment(0), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(model.colAlignment(2), Qt::AlignRight | Qt::AlignVCenter);

        // The spies start after ApplyColumns, so they count only what FillRows sends.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        const std::vector<GridRow> rows{
            {QDate(2024, 1, 2), QStringLiteral("007"), qint64(-1500)},
            {QDate(2024, 1, 3)},  // short: the rest of the row is emptied
            {QDate(2024, 1, 4), QStringLiteral("9"), qint64(2159000000), QStringLiteral("no column")},
        };
        // The fill starts at row 2, so the three rows land on 2, 3 and 4. The fourth value of the
        // last one has no column and is left out.
        FillRows(model, columns, rows, 2);
        QCOMPARE(resets.size(), 1);  // one bulk update
        QCOMPARE(changes.size(), 0);
        QCOMPARE(model.rowCount(), 5);  // grown to hold row 4; never shrunk
        QCOMPARE(model.rowTexts(2), QStringList({QStringLiteral("2024-01-02"), QStringLiteral("007"), QStringLiteral("-1,500")}));
        QCOMPARE(model.rowTexts(3), QStringList({QStringLiteral("2024-01-03"), QString(), QString()}));
        QCOMPARE(model.cell(0, 4), QStringLiteral("2024-01-04"));
        QCOMPARE(model.cell(2, 4), QStringLiteral("2,159,000,000"));
        // The cell shows "-1,500" but its value is still the number given, not the formatted text.
        QCOMPARE(model.value(2, 2), QVariant(qint64(-1500)));
        QCOMPARE(model.value(1, 2), QVariant(QStringLiteral("007")));
        QVERIFY(!model.value(2, 3).isValid());
        QCOMPARE(model.data(model.index(3, 2), Qt::UserRole), QVariant(qint64(2159000000)));
        QCOMPARE(model.data(model.index(3, 2), Qt::DisplayRole).toString(), QStringLiteral("2,159,000,000"));
    }

    void aFillThatThrowsStillEndsItsBulkUpdate()
    {
        const GridColumns columns{{QStringLiteral("금액"), 90, CellKind::Amount}};
        GridModel model(1, 1);
        ApplyColumns(model, columns);
        // The first row is a good amount and the second throws, so the exception leaves FillRows
        // in the middle of its work.
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 FillRows(model, columns, {GridRow{qint64(5)}, GridRow{QStringLiteral("x")}}));
        // Out of the bulk update: a single write signals at once again.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The model began with the header row alone. Row 1 exists by now, and writing it must
        // signal exactly once; a bulk update left open would hold the signal back.
        model.setCell(0, 1, QStringLiteral("1"));
        QCOMPARE(changes.size(), 1);
    }

    void numbersGivenAsTextSortAsNumbers()
    {
        const GridColumns columns{{QStringLiteral("수량"), 50, CellKind::Number}, {QStringLiteral("금액"), 80, CellKind::Amount}};
        GridModel model(1, 1);
        ApplyColumns(model, columns);
        FillRows(model, columns,
                 {{QStringLiteral("10.0"), QStringLiteral("1500.00")},
                  {QStringLiteral("9.5"), QStringLiteral("-20")},
                  {QStringLiteral("100"), QStringLiteral("300")}});
        // Text in a numeric column is stored as a number: "10.0" as the double 10 and "1500.00" as
        // the integer 1500. The sorts below rely on this.
        QCOMPARE(model.value(0, 1), QVariant(10.0));
        QCOMPARE(model.value(1, 1), QVariant(qint64(1500)));
        model.sortRows(0, Qt::AscendingOrder);
        // As texts, "10" and "100" would both come before "9.5".
        QCOMPARE(columnTexts(model, 0), QStringLiteral("9.5 10 100"));
        model.sortRows(1, Qt::AscendingOrder);
        // As texts, "1,500" would come before "300".
        QCOMPARE(columnTexts(model, 1), QStringLiteral("-20 300 1,500"));
    }

    void typedValuesBesideTexts()
    {
        GridModel model(4, 3);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(!model.value(1, 1).isValid());

        model.setValue(1, 2, qint64(1234));
        QCOMPARE(model.value(1, 2), QVariant(qint64(1234)));
        QCOMPARE(model.data(model.index(1, 1), Qt::UserRole), QVariant(qint64(1234)));
        QCOMPARE(changes.size(), 1);
        // The third argument of dataChanged lists the changed roles. A value written alone leaves
        // the shown text as it was, so only UserRole is named.
        QCOMPARE(changes.last().at(2).value<QList<int>>(), QList<int>{Qt::UserRole});

        // Writing the text alone keeps the value; the two-value form changes both in one signal.
        model.setCell(1, 2, QStringLiteral("1,234"));
        QCOMPARE(model.value(1, 2), QVariant(qint64(1234)));
        model.setCell(2, 2, QStringLiteral("2024-05-06"), QDate(2024, 5, 6));
        // One signal each for setValue, the text-only setCell and the setCell with text and value.
        QCOMPARE(changes.size(), 3);
        QVERIFY(changes.last().at(2).value<QList<int>>().contains(Qt::UserRole));
        QCOMPARE(model.value(2, 2), QVariant(QDate(2024, 5, 6)));

        // Column 5 and row 9 lie outside the 4 by 3 grid. Such writes are ignored and do not grow
        // the model.
        model.setValue(5, 1, 1);  // outside the grid
        model.setValue(0, 9, 1);
        QVERIFY(!model.value(5, 1).isValid());

        // Cleared, dropped with their row or column, values do not come back.
        model.clearRow(2);
        QVERIFY(!model.value(1, 2).isValid());
        QVERIFY(!model.value(2, 2).isValid());
        // Two values in the last row: the one in column 2 goes when the columns shrink to two, the
        // one in column 0 survives that and goes when the rows shrink to three.
        model.setValue(2, 3, 7);
        model.setValue(0, 3, 8);
        model.setColCount(2);
        model.setColCount(3);
        QVERIFY(!model.value(2, 3).isValid());
        QCOMPARE(model.value(0, 3), QVariant(8));
        model.setRowCount(3);
        model.setRowCount(4);
        QVERIFY(!model.value(0, 3).isValid());
    }

    void sortRows_data()
    {
        // Column 0 is sorted; column 1 names each row (text and value) to follow where it goes.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariantList>("values");
        // Expected orders are strings of row names. Spaces in them are only for reading and are
        // removed before comparing.
        QTest::addColumn<QString>("ascending");
        QTest::addColumn<QString>("descending");

        // As texts, "10" and "2,159,000,000" would both come before "9". By value the order is -5,
        // 0, 9, 10, 2159000000, which reads b, e, c, a, d.
        QTest::newRow("amounts by size, not by text")
            << QStringList{"10", "-5", "9", "2,159,000,000", "0"}
            << QVariantList{qint64(10), qint64(-5), qint64(9), qint64(2159000000), qint64(0)} << "beca d"
            << "daceb";
        // The values mix double, int and qint64, so the sort must compare across number types:
        // -0.5, 2, 2.5, 10.
        QTest::newRow("whole and fractional numbers")
            << QStringList{"2.5", "2", "10", "-0.5"} << QVariantList{2.5, 2, qint64(10), -0.5} << "dbac" << "cabd";
        // As texts, "1/20/2024" would come first; by date the one from December 2023 does.
        QTest::newRow("dates by date")
            << QStringList{"3/5/2024", "12/1/2023", "1/20/2024"}
            << QVariantList{QDate(2024, 3, 5), QDate(2023, 12, 1), QDate(2024, 1, 20)} << "bca" << "acb";
        QTest::newRow("texts without values") << QStringList{"나", "가", "다", "b", "a"} << QVariantList{} << "edba c"
                                              << "cabde";
        // Descending is not the ascending order reversed: the three equal rows stay a, b, d both
        // ways, and only c changes ends.
        QTest::newRow("equal keys keep their order")
            << QStringList{"1", "1", "0", "1"} << QVariantList{1, 1, 0, 1} << "cabd" << "abdc";
        QTest::newRow("empty cells first ascending")
            << QStringList{"5", "", "3", ""} << QVariantList{5, QVariant(), 3, QVariant()} << "bdca" << "acbd";
    }

    void sortRows()
    {
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        QFETCH(QString, ascending);
        QFETCH(QString, descending);
        ascending.remove(QLatin1Char(' '));
        descending.remove(QLatin1Char(' '));

        const auto fill = [&](GridModel& model) {
            model.setCell(0, 0, QStringLiteral("key"));
            model.setCell(1, 0, QStringLiteral("name"));
            for (int i = 0; i < texts.size(); ++i) {
                // QList::value gives an empty variant past the end, so a data row may leave its
                // values list empty and sort by text alone.
                model.setCell(0, i + 1, texts[i], values.value(i));
                const QString name(QChar(u'a' + i));
                model.setCell(1, i + 1, name, name);
            }
        };
        // Returns the row names from top to bottom. QCOMPARE cannot be used in a lambda that
        // returns a string, so a lost value comes back as a message that matches no expected
        // order.
        const auto order = [](const GridModel& model) {
            QString names;
            for (int r = 1; r < model.rowCount(); ++r) {
                names += model.cell(1, r);
                // Texts and values travel together.
                if (model.value(1, r) != QVariant(model.cell(1, r)))
                    return QStringLiteral("value lost at row %1").arg(r);
            }
            return names;
        };

        GridModel model(texts.size() + 1, 2);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(model);
        // Index row 2 is grid row 3, the third one filled, named "c". A persistent index must be
        // moved by the model when it sorts.
        const QPersistentModelIndex third = model.index(2, 1);
        model.sortRows(0, Qt::AscendingOrder);
        QCOMPARE(order(model), ascending);
        QCOMPARE(model.cell(0, 0), QStringLiteral("key"));
        QCOMPARE(third.data().toString(), QStringLiteral("c"));  // a view's index follows its data

        GridModel other(texts.size() + 1, 2);
        fill(other);
        other.sortRows(0, Qt::DescendingOrder);
        QCOMPARE(order(other), descending);

        // Sorting a sorted model again changes nothing, and a bulk sort waits for the end of the bulk.
        model.sortRows(0, Qt::AscendingOrder);
        QCOMPARE(order(model), ascending);
        // The other model is in descending order now. Ties keep their order in either direction,
        // so sorting it back gives the same ascending string as a sort from the fill order.
        QSignalSpy layouts(&other, &QAbstractItemModel::layoutChanged);
        other.beginBulk();
        other.sort(0, Qt::AscendingOrder);
        other.endBulk();
        // The rows did move, yet no layoutChanged was sent for a sort made inside a bulk update.
        QCOMPARE(layouts.size(), 0);
        QCOMPARE(order(other), ascending);
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(GridColumnsTest)
#include "GridColumnsTest.moc"
