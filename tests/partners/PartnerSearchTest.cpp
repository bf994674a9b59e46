#include "partners/SearchDatabases.h"

#include "core/AppState.h"
#include "partners/PartnerSearch.h"
#include "ledger/StandInDialect.h"

#include "TSqlCheck.h"

#include <QTest>

namespace {

// Customers and suppliers whose names share fragments across the two tables. "동일상회" exists on both
// sides so that the code decides the order; "가람" only in a supplier's name.
const char* kPartners =
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB, SUJDRNO, TELNO, FAXNO, ADDRUP, ADDRDN) "
    "VALUES ('C01', '나라상사', '01', '123-45-67890', '02-111-1111', '02-111-1112', '서울 중구', '1층');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB, ADDRUP) VALUES ('C09', '동일상회', '02', '부산');\n"
    "INSERT INTO BAS_MCBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('C05', '하늘유통', '01');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB, TELNO, ADDRDN) "
    "VALUES ('S01', '가람상사', '03', '031-222-2222', '2층');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S02', '동일상회', '03');\n"
    "INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('A07', '마루식품', '03');\n";

// Keeps the row order, so one comparison checks both which rows were found and how they were
// sorted. An empty result gives an empty list.
QStringList column(const QueryResult& r, const QString& name)
{
    QStringList values;
    for (int i = 0; i < r.size(); ++i)
        values << r.value(i, name);
    return values;
}

} // namespace

class PartnerSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. One script serves both layouts, because the
    // columns it fills have the same names in each.
    void initTestCase() { m_db.open(QStringLiteral("partnersearch"), kPartners, kPartners); }

    void findsByFragment_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("kinds");

        // 가람상사 sorts before 나라상사, so supplier S01 precedes customer C01; sorting by code or
        // listing customers first would reverse them.
        QTest::newRow("both kinds, ordered by name") << 0 << QStringLiteral("상사")
            << QStringList{"S01", "C01"} << QStringList{"MI", "MC"};
        QTest::newRow("both kinds, same name ordered by code") << 0 << QStringLiteral("동일")
            << QStringList{"C09", "S02"} << QStringList{"MC", "MI"};
        // The fragment does occur in S01's name, so an empty result shows that the filter left the
        // suppliers out.
        QTest::newRow("customers only skip a supplier-only name") << 1 << QStringLiteral("가람")
            << QStringList{} << QStringList{};
        QTest::newRow("customers only") << 1 << QStringLiteral("동일")
            << QStringList{"C09"} << QStringList{"MC"};
        QTest::newRow("suppliers only") << 2 << QStringLiteral("동일")
            << QStringList{"S02"} << QStringList{"MI"};
        // By name the order is 가람상사, 동일상회, 마루식품, which puts A07 last although its code is the
        // lowest.
        QTest::newRow("empty fragment lists every supplier") << 2 << QString()
            << QStringList{"S01", "S02", "A07"} << QStringList{"MI", "MI", "MI"};
        // Pasted into the statement, the quotes would end the literal early and change the
        // condition. Passed as a parameter, the text is a name no partner has.
        QTest::newRow("wildcard-free fragment is a value, not SQL") << 0 << QStringLiteral("' OR ''='")
            << QStringList{} << QStringList{};
    }

    void findsByFragment()
    {
        QFETCH(int, filter);
        QFETCH(QString, fragment);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, kinds);
        // The data rows carry the filter as an int: 0 searches both kinds, 1 customers, 2
        // suppliers.
        const QueryResult r = PartnerSearch::run(m_db.firebird, backend::Firebird, static_cast<PartnerFilter>(filter), fragment);
        QCOMPARE(column(r, QStringLiteral("CODE")), codes);
        if (!r.isEmpty()) {
            QCOMPARE(column(r, QStringLiteral("GB")), kinds);
            QCOMPARE(r.columns, (QStringList{"CODE", "NAME", "OFFNM", "TELNO", "FAXNO", "ADDRESS", "GB", "GGB"}));
        }
    }

    void rowCarriesThePartnerColumns()
    {
        const QueryResult r = PartnerSearch::run(m_db.firebird, backend::Firebird, PartnerFilter::All, QStringLiteral("나라"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.rows.at(0), (QStringList{"C01", "나라상사", "123-45-67890", "02-111-1111", "02-111-1112",
                                            "서울 중구 1층", "MC", "01"}));
        // A missing address part counts as empty on either side of the blank.
        const QueryResult partial = PartnerSearch::run(m_db.firebird, backend::Firebird, PartnerFilter::All, QStringLiteral("상"));
        QCOMPARE(partial.value(partial.size() - 1, QStringLiteral("NAME")), QStringLiteral("동일상회"));
        // S01 has only the lower address part and C09 only the upper, so the blank stays in front
        // or behind; S02 has neither and shows the blank alone. In plain SQL concatenation a NULL
        // part would make the whole address NULL.
        QCOMPARE(column(partial, QStringLiteral("ADDRESS")), (QStringList{" 2층", "서울 중구 1층", "부산 ", " "}));
    }

    // Any kind but 2 takes the SQL Server link; with none opened the search fails (the tab keeps the
    // message) instead of quietly reading the Firebird database.
    void backendKindChoosesTheLink()
    {
        // Shows first that this database does hold rows, so the exceptions below come from the
        // chosen link.
        QVERIFY(!PartnerSearch::run(m_db.firebird, backend::Firebird, PartnerFilter::All, QString()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, PartnerSearch::run(m_db.firebird, backend::None, PartnerFilter::All, QString()));
        QVERIFY_THROWS_EXCEPTION(DbError, PartnerSearch::run(m_db.firebird, backend::SqlServer, PartnerFilter::All, QString()));
    }

    // One result grows from no row to one and then two, giving None, One and Pick. With a single
    // row its code, name and kind are taken over; with two the code stays empty, so it must not be
    // read as a choice.
    void outcomeOfTheRows()
    {
        QueryResult rows;
        rows.columns = QStringList{"CODE", "NAME", "OFFNM", "TELNO", "FAXNO", "ADDRESS", "GB", "GGB"};
        QCOMPARE(PartnerSearch::decide(rows).kind, SearchOutcome::None);
        rows.rows.push_back({"S01", "가람상사", "", "", "", "", "MI", "03"});
        const SearchOutcome one = PartnerSearch::decide(rows);
        QCOMPARE(one.kind, SearchOutcome::One);
        QCOMPARE(one.code, QStringLiteral("S01"));
        QCOMPARE(one.name, QStringLiteral("가람상사"));
        QCOMPARE(one.partnerKind, QStringLiteral("MI"));
        rows.rows.push_back({"C01", "나라상사", "", "", "", "", "MC", "01"});
        const SearchOutcome pick = PartnerSearch::decide(rows);
        QCOMPARE(pick.kind, SearchOutcome::Pick);
        QVERIFY(pick.code.isEmpty());
    }

    void ledgerKindFromPartnerKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<LedgerKind>("current");
        QTest::addColumn<LedgerKind>("expected");
        // For MC and MI the current kind differs from the expected one, so merely returning the
        // current kind would fail here.
        QTest::newRow("sales customer") << QStringLiteral("MC") << ledger_kind::Member << ledger_kind::SalesCustomer;
        QTest::newRow("purchase supplier") << QStringLiteral("MI") << ledger_kind::SalesCustomer << ledger_kind::PurchaseSupplier;
        QTest::newRow("member keeps the kind") << QStringLiteral("MR") << ledger_kind::SalesCustomer << ledger_kind::SalesCustomer;
        QTest::newRow("empty row keeps the kind") << QString() << ledger_kind::PurchaseSupplier << ledger_kind::PurchaseSupplier;
    }

    void ledgerKindFromPartnerKind()
    {
        QFETCH(QString, kind);
        QFETCH(LedgerKind, current);
        QFETCH(LedgerKind, expected);
        QCOMPARE(PartnerSearch::ledgerKindFor(kind, current), expected);
    }

    void sqlServerFormOnTheStandIn_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("both kinds") << 0 << QStringLiteral("상사") << QStringList{"S01", "C01"};
        QTest::newRow("same name ordered by code") << 0 << QStringLiteral("동일") << QStringList{"C09", "S02"};
        QTest::newRow("customers only") << 1 << QStringLiteral("가람") << QStringList{};
        QTest::newRow("every supplier") << 2 << QString() << QStringList{"S01", "S02", "A07"};
    }

    void sqlServerFormOnTheStandIn()
    {
        QFETCH(int, filter);
        QFETCH(QString, fragment);
        QFETCH(QStringList, codes);
        // The statement and its parameters must be built for the same filter, as params supplies
        // the values for that statement's placeholders.
        const QueryResult r = m_db.standIn.query(DbLink::ZCon, onStandIn(PartnerSearch::sqlServerSql(static_cast<PartnerFilter>(filter))),
                                       PartnerSearch::params(static_cast<PartnerFilter>(filter), fragment));
        QCOMPARE(column(r, QStringLiteral("CODE")), codes);
        // Picks out the 상사 case, the one data row with both kinds and S01 first. No blank is put
        // between the parts here: S01 gives "2층" where the Firebird form gives " 2층".
        if (static_cast<PartnerFilter>(filter) == PartnerFilter::All && codes.size() == 2 && codes.at(0) == QLatin1String("S01")) {
            // ADDRUP directly followed by ADDRDN, a NULL part counting as empty.
            QCOMPARE(column(r, QStringLiteral("ADDRESS")), (QStringList{"2층", "서울 중구1층"}));
        }
    }

    void sqlServerStatementsAreTSql()
    {
        const QStringList statements = PartnerSearch::sqlServerStatements();
        // Fixing the count first keeps the syntax check from succeeding on an empty or shortened
        // list.
        QCOMPARE(statements.size(), 3);
        const QStringList errors = tsqlSyntaxErrors(statements);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

private:
    SearchDatabases m_db;
};

// These tests open no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(PartnerSearchTest)
#include "PartnerSearchTest.moc"
