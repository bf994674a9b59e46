#include "partners/SearchDatabases.h"

#include "core/AppState.h"
#include "ledger/StandInDialect.h"
#include "partners/PickerSearch.h"

#include "TSqlCheck.h"

#include <QTest>

namespace {

// "한빛" occurs in two members, a customer and a supplier; member M01 and supplier A01 share the name
// so that the code decides their order.
const char* kFirebirdRows =
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, OFFICENM, HOMETEL, MOBILENO, ADDRUP, ADDRDN) "
    "VALUES ('M01', '한빛', '한빛회사', '02-1', '010-1', '서울', '101호');\n"
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('M02', '가온한빛');\n"
    "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('M03', '다솜');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB, SUJDRNO) VALUES ('C01', '한빛상회', '05', '111-22-33333');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB, ADDRDN) VALUES ('A01', '한빛', '07', '2층');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('A02', '누리상회', '07');\n"
    "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT, MODDT) "
    "VALUES (1, 'P1', '8801', '새우깡 대', '봉', 1234.00, 1100.50, 1500, '2024-01-02 10:00:00', '2024-02-03 11:00:00');\n"
    "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT) "
    "VALUES (2, 'P1', '8802', '새우깡 소', '봉', 600, 550, 800);\n"
    "INSERT INTO BAS_PRODDETAIL (SEQNO, PDCODE, BARCODE, PRODNM, DANWE) VALUES (1, 'P2', '8803', '감자깡', '봉');\n";

// The same people, partners and products in the SQL Server layout.
const char* kSqlServerRows =
    "INSERT INTO MBR_MEMBER (MemberID, Name, JRBY, HOMETEL, MOBILENO, ADDRUP, ADDRDN) "
    "VALUES ('M01', '한빛', 1.5, '02-1', '010-1', '서울', '101호');\n"
    "INSERT INTO MBR_MEMBER (MemberID, Name) VALUES ('M02', '가온한빛');\n"
    "INSERT INTO MBR_MEMBER (MemberID, Name) VALUES ('M03', '다솜');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB, SUJDRNO) VALUES ('C01', '한빛상회', '05', '111-22-33333');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB, ADDRDN) VALUES ('A01', '한빛', '07', '2층');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('A02', '누리상회', '07');\n"
    "INSERT INTO SAL_PRODDETAIL (SEQ, BARCODE, ProductNM, DW, OriWG, SBJAMT, CreateDT, ModifyDT) "
    "VALUES (1, '8801', '새우깡 대', '봉', 1100.50, 1500, '2024-01-02 10:00:00', '2024-02-03 11:00:00');\n"
    "INSERT INTO SAL_PRODDETAIL (SEQ, BARCODE, ProductNM, DW, OriWG, SBJAMT) VALUES (2, '8802', '새우깡 소', '봉', 550, 800);\n"
    "INSERT INTO SAL_PRODDETAIL (SEQ, BARCODE, ProductNM, DW) VALUES (1, '8803', '감자깡', '봉');\n";

// Reads by position, so the tests that use it also compare the column list, which fixes what each
// position means.
QStringList column(const QueryResult& r, int col)
{
    QStringList values;
    for (int i = 0; i < r.size(); ++i)
        values << r.value(i, col);
    return values;
}

} // namespace

class PickerSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // Each layout gets its own script here, because table and column names differ: MBRCD in one is
    // MemberID in the other.
    void initTestCase() { m_db.open(QStringLiteral("pickersearch"), kFirebirdRows, kSqlServerRows); }

    void conditionLabel_data()
    {
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("label");
        // The label keeps its frame without a condition; a plus sign stands only between
        // conditions, not after the last.
        QTest::newRow("none") << QStringList{} << QStringLiteral("[검색조건:]");
        QTest::newRow("one") << QStringList{"한빛"} << QStringLiteral("[검색조건:한빛]");
        QTest::newRow("three") << QStringList{"A", "B", "C"} << QStringLiteral("[검색조건:A+B+C]");
    }

    void conditionLabel()
    {
        QFETCH(QStringList, conditions);
        QFETCH(QString, label);
        QCOMPARE(PickerSearch::conditionLabel(conditions), label);
    }

    // Both forms must find the same rows in the same order on their own layouts.
    void personsMatchEveryCondition_data()
    {
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("kinds");
        // By name the order is 가온한빛, 한빛, 한빛, 한빛상회. The two equal names are A01 and M01, so the
        // supplier comes first by code and the three tables end up mixed.
        QTest::newRow("member, customer and supplier, by name then code") << QStringList{"한빛"}
            << QStringList{"M02", "A01", "M01", "C01"} << QStringList{"MR", "MI", "MR", "MC"};
        // 한빛 alone finds four rows and 상회 alone finds two; only 한빛상회 contains both.
        QTest::newRow("every condition must match") << QStringList{"한빛", "상회"}
            << QStringList{"C01"} << QStringList{"MC"};
        // Each fragment may stand anywhere in the name: 가온 begins 가온한빛 and 빛 ends it.
        QTest::newRow("conditions in any order") << QStringList{"가온", "빛"}
            << QStringList{"M02"} << QStringList{"MR"};
        QTest::newRow("supplier and customer with one fragment") << QStringList{"상회"}
            << QStringList{"A02", "C01"} << QStringList{"MI", "MC"};
        QTest::newRow("nothing matches all") << QStringList{"다솜", "한빛"} << QStringList{} << QStringList{};
        // An unescaped quote would break the statement and raise an error; as a parameter it
        // simply matches no name.
        QTest::newRow("a quote is a value") << QStringList{"'"} << QStringList{} << QStringList{};
    }

    void personsMatchEveryCondition()
    {
        QFETCH(QStringList, conditions);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, kinds);

        const QueryResult fb = PickerSearch::run(m_db.firebird, backend::Firebird, PickerMode::Persons, conditions);
        QCOMPARE(column(fb, 0), codes);
        QCOMPARE(column(fb, 6), kinds);
        if (!fb.isEmpty())
            QCOMPARE(fb.columns, (QStringList{"CODE", "NAME", "OFFNM", "TELNO", "FAXNO", "ADDRESS", "GB", "GGB"}));

        // The statement text depends on how many conditions there are, so the count given to
        // sqlServerSql must be the size of the list given to params.
        const QueryResult ms = m_db.standIn.query(DbLink::ZCon,
            onStandIn(PickerSearch::sqlServerSql(PickerMode::Persons, static_cast<int>(conditions.size()))),
            PickerSearch::params(PickerMode::Persons, conditions));
        QCOMPARE(column(ms, 0), codes);
        QCOMPARE(column(ms, 6), kinds);
    }

    void personRowsCarryTheirColumns()
    {
        const QueryResult fb = PickerSearch::run(m_db.firebird, backend::Firebird, PickerMode::Persons, {QStringLiteral("한빛")});
        QCOMPARE(fb.size(), 4);
        // For a member the third column holds the workplace, and the fax column carries the mobile
        // number. The kind is MR with the group code 11, which the inserted row does not mention.
        QCOMPARE(fb.rows.at(2), (QStringList{"M01", "한빛", "한빛회사", "02-1", "010-1", "서울 101호", "MR", "11"}));
        // The supplier's missing upper address part leaves the joining blank in front, as in "
        // 2층", and its other missing texts read as empty.
        QCOMPARE(fb.rows.at(1), (QStringList{"A01", "한빛", "", "", "", " 2층", "MI", "07"}));
        // For a customer the same third column holds SUJDRNO, and the last one the stored BUYERGB.
        QCOMPARE(fb.rows.at(3).at(2), QStringLiteral("111-22-33333"));
        QCOMPARE(fb.rows.at(3).at(7), QStringLiteral("05"));

        const QueryResult ms = m_db.standIn.query(DbLink::ZCon,
            onStandIn(PickerSearch::sqlServerSql(PickerMode::Persons, 1)),
            PickerSearch::params(PickerMode::Persons, {QStringLiteral("한빛")}));
        QCOMPARE(ms.size(), 4);
        // The member's cash points rate stands where Firebird shows the workplace.
        QCOMPARE(ms.rows.at(2), (QStringList{"M01", "한빛", "1.50", "02-1", "010-1", "서울 101호", "MR", "11"}));
    }

    void productsByName()
    {
        const QueryResult fb = PickerSearch::run(m_db.firebird, backend::Firebird, PickerMode::Products, {QStringLiteral("깡")});
        QCOMPARE(fb.columns, (QStringList{"BARCODE", "PRODNM", "DANWE", "INDANGA", "SILWONGA", "SBJAMT", "CRTDT", "MODDT", "SEQNO"}));
        // 감자깡 sorts before 새우깡, and 대 before 소, so barcode 8803 leads although it is the highest.
        QCOMPARE(column(fb, 0), (QStringList{"8803", "8801", "8802"}));
        // Prices come without trailing zeros: 1234.00 reads "1234" and 1100.50 reads "1100.5".
        // Grouping and rounding are left to the dialog.
        QCOMPARE(fb.rows.at(1), (QStringList{"8801", "새우깡 대", "봉", "1234", "1100.5", "1500",
                                             "2024-01-02 10:00:00", "2024-02-03 11:00:00", "1"}));
        // Products follow the same rule as persons: both fragments must occur, which leaves out
        // 새우깡 대.
        const QueryResult two = PickerSearch::run(m_db.firebird, backend::Firebird, PickerMode::Products,
                                                  {QStringLiteral("새우"), QStringLiteral("소")});
        QCOMPARE(column(two, 0), QStringList{"8802"});

        const QueryResult ms = m_db.standIn.query(DbLink::ZCon,
            onStandIn(PickerSearch::sqlServerSql(PickerMode::Products, 1)),
            PickerSearch::params(PickerMode::Products, {QStringLiteral("깡")}));
        // SAL_PRODDETAIL names its columns differently, such as ProductNM and SEQ, so the
        // statement has to rename them for the two results to be read alike.
        QCOMPARE(ms.columns, fb.columns);
        QCOMPARE(column(ms, 0), (QStringList{"8803", "8801", "8802"}));
        // No purchase unit price on SQL Server: 0, which the dialog formats like any price.
        QCOMPARE(ms.rows.at(1), (QStringList{"8801", "새우깡 대", "봉", "0", "1100.5", "1500",
                                             "2024-01-02 10:00:00", "2024-02-03 11:00:00", "1"}));
    }

    void sqlServerStatementsAreTSql()
    {
        const QStringList errors = tsqlSyntaxErrors(PickerSearch::sqlServerStatements());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

private:
    SearchDatabases m_db;
};

QTEST_GUILESS_MAIN(PickerSearchTest)
#include "PickerSearchTest.moc"
