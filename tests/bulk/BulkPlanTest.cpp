/*
 * Checks the steps that lead from typed names to an update statement, using plain values in place
 * of a database. A typed name is matched against a catalogue list and quoted, keys with their row
 * counts are split into batches, and the resulting plan supplies the statement and the numbers for
 * the question put to the user. Most cases are data rows, each read by the test function of the
 * same name; the plan cases share one fixed list of keys, so their expected counts can be added up
 * by hand.
 */
#include "bulk/BulkChange.h"
#include "bulk/BulkTexts.h"
#include "bulk/Catalogue.h"

#include <QTest>

// Test data columns are stored through Qt's meta type system, and this makes the optional usable
// in addColumn() and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

// The bulk change's rules without a database: the catalogue spelling of a typed name, quoting, the
// two-character rule and the plan of batches with its counts.
class BulkPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void match_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("found");

        // "Mixed" and "MIXED" differ only in case, which quoted SQL names allow. An exact spelling
        // picks one of them, but "mixed" fits both equally and must give no result instead of a
        // guess.
        const QStringList tables{"BAS_PDSTOCK", "BAS_PRODUCT", "Mixed", "MIXED", "lower"};
        QTest::newRow("exact") << tables << "BAS_PDSTOCK" << std::optional<QString>("BAS_PDSTOCK");
        QTest::newRow("unquoted lower case") << tables << "bas_pdstock" << std::optional<QString>("BAS_PDSTOCK");
        QTest::newRow("exact among look-alikes") << tables << "Mixed" << std::optional<QString>("Mixed");
        QTest::newRow("ambiguous") << tables << "mixed" << std::optional<QString>();
        // Ignoring case works in both directions: upper-case input finds a name that is stored in
        // lower case.
        QTest::newRow("quoted lower-case name") << tables << "LOWER" << std::optional<QString>("lower");
        QTest::newRow("missing") << tables << "BAS_NOTHING" << std::optional<QString>();
        QTest::newRow("empty") << tables << "" << std::optional<QString>();
        // A name must match as a whole. A valid name with a quote or more SQL behind it is just
        // another name that is not listed.
        QTest::newRow("with a quote") << tables << "BAS_PDSTOCK\"" << std::optional<QString>();
        QTest::newRow("with a semicolon") << tables << "BAS_PDSTOCK; DELETE FROM BAS_PRODUCT" << std::optional<QString>();
    }

    void match()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, found);
        // The result is the catalogue's spelling, not the typed one, and that spelling is what
        // later gets quoted.
        QCOMPARE(catalogue::Match(listed, typed), found);
    }

    void quote()
    {
        QCOMPARE(catalogue::Quote("BAS_PDSTOCK"), QString("\"BAS_PDSTOCK\""));
        // A quote inside a name is doubled, as SQL requires, so it cannot end the quoted name
        // early.
        QCOMPARE(catalogue::Quote("a\"b"), QString("\"a\"\"b\""));
    }

    void twoCharacterKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("two");
        QTest::newRow("two digits") << "12" << true;
        // Characters are counted, not bytes: these two take six bytes in UTF-8.
        QTest::newRow("two Hangul") << "가나" << true;
        // Trailing blanks are padding of a CHAR column and do not count, whereas a leading blank
        // belongs to the key, so " 1" has two characters.
        QTest::newRow("CHAR padding") << "12         " << true;
        QTest::newRow("one") << "1" << false;
        QTest::newRow("three") << "123" << false;
        QTest::newRow("leading blank counts") << " 1" << true;
        QTest::newRow("empty") << "" << false;
    }

    void twoCharacterKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, two);
        QCOMPARE(bulk::IsTwoCharacterKey(key), two);
    }

    void plan_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("batchKeys");
        QTest::addColumn<QStringList>("batches");  // keys of each batch, joined by ","
        // The five keys hold 1+2+3+3+2 = 11 rows, and the total of 12 leaves 1 keyless. When
        // two-character keys are skipped, "12" and "가나" take away 2+3 = 5 rows, leaving 6 to
        // change.
        QTest::addColumn<QList<qint64>>("counts");  // changing, skipped, keyless, rows of the first batch

        // Keys with their rows; 12 rows in all, one of them without a key.
        QTest::newRow("all keys, batches of 2") << false << 2 << QStringList{"1001,12", "A12,가나", "77777"}
                                               << QList<qint64>{11, 0, 1, 3};
        // A passed-over key ends a batch: a batch's range never reaches over it.
        QTest::newRow("two-character keys passed over") << true << 2 << QStringList{"1001", "A12", "77777"}
                                                       << QList<qint64>{6, 5, 1, 1};
        QTest::newRow("one batch") << false << 500 << QStringList{"1001,12,A12,가나,77777"} << QList<qint64>{11, 0, 1, 11};
        // Gives the same batches as size 2 above, because each remaining key already stands
        // between skipped ones.
        QTest::newRow("a batch per key") << true << 1 << QStringList{"1001", "A12", "77777"} << QList<qint64>{6, 5, 1, 1};
    }

    void plan()
    {
        QFETCH(bool, skip);
        QFETCH(int, batchKeys);
        QFETCH(QStringList, batches);
        QFETCH(QList<qint64>, counts);

        // The order is kept as given: "77777" stands after "가나" here and stays last in the
        // expected batches. MakePlan() does not sort.
        const std::vector<bulk::KeyRows> keys{{"1001", 1}, {"12", 2}, {"A12", 3}, {"가나", 3}, {"77777", 2}};
        const bulk::CheckedNames names{"BAS_PDSTOCK", "CURRSTQTY", "PDCODE", {}};
        bulk::Request request;
        request.value = -5;
        request.skipTwoCharacterKeys = skip;
        // The total of 12 is passed separately from the keys, and the keyless count is what the
        // keys' rows leave of it.
        const bulk::Plan plan = bulk::MakePlan(names, request, keys, 12, batchKeys);

        QStringList got;
        for (const bulk::Batch& b : plan.batches) {
            QStringList k;
            for (const bulk::KeyRows& r : b.keys)
                k << r.key;
            got << k.join(',');
        }
        QCOMPARE(got, batches);
        QCOMPARE(qint64(plan.totalRows), qint64(12));
        QCOMPARE(qint64(plan.changingRows), counts.at(0));
        QCOMPARE(qint64(plan.skippedRows), counts.at(1));
        QCOMPARE(qint64(plan.keylessRows), counts.at(2));
        // front() needs at least one batch. The comparison of the batches above ends the test
        // first if the plan came out empty, since each data row expects at least one.
        QCOMPARE(qint64(plan.batches.front().rows), counts.at(3));
        QCOMPARE(plan.value, QString("-5"));
    }

    void emptyTablePlansNothing()
    {
        // No keys and no rows must give a plan without batches, not one empty batch. The batch
        // size is left to its default here.
        const bulk::Plan plan = bulk::MakePlan({"T", "C", "K", {}}, bulk::Request{}, {}, 0);
        QVERIFY(plan.batches.empty());
        QCOMPARE(qint64(plan.changingRows), qint64(0));
    }

    void statementQuotesTheCatalogueNames()
    {
        bulk::Plan plan;
        plan.table = "Mixed";
        plan.column = "qty";
        plan.key = "CODE";
        // The flag chooses between one key and a range. The values to bind follow the order of the
        // marks: the new value first, then the key, or the first and last key of the range.
        QCOMPARE(bulk::UpdateStatement(plan, false), QString("UPDATE \"Mixed\" SET \"qty\" = ? WHERE \"CODE\" = ?"));
        QCOMPARE(bulk::UpdateStatement(plan, true),
                 QString("UPDATE \"Mixed\" SET \"qty\" = ? WHERE \"CODE\" BETWEEN ? AND ?"));
    }

    void previewSaysWhatChanges()
    {
        // The numbers fit together: 12,345 rows less 45 skipped leave 12,300. BAS_PDSTOCK gets a
        // description in words before its name, while the unknown table "T" below gets none, and
        // without skipping the part in brackets is left out.
        QCOMPARE(bulk_text::preview("BAS_PDSTOCK", 12345, 12300, "CURRSTQTY", "0", true, 45),
                 QString("상품 재고 BAS_PDSTOCK의 12,345행 중 12,300행의 CURRSTQTY를 0(으)로 바꿉니다 (두 자리 코드 45행 제외)."));
        QCOMPARE(bulk_text::preview("T", 3, 3, "C", "-1", false, 0), QString("T의 3행 중 3행의 C를 -1(으)로 바꿉니다."));
    }
};

QTEST_GUILESS_MAIN(BulkPlanTest)
#include "BulkPlanTest.moc"
