/*
 * Feeds source rows through DailyBalanceDays and checks the DayRecord it hands on for each date,
 * where every day opens with the closing balance of the day before. src() builds the rows and
 * run() drives the calls: add() per row in date order, then one finish(), because the last day
 * cannot be known to be complete earlier. Further tests cover what surrounds that calculation:
 * reading source rows by column name, the order of grid texts and insert parameters, refusal of
 * sums beyond 64 bits, the largest amount a column holds, and the syntax of the SQL Server
 * statements.
 */
#include "TSqlCheck.h"

#include "core/Amounts.h"
#include "core/AppState.h"
#include "core/DbError.h"
#include "core/QueryResult.h"
#include "ledger/AmountLimits.h"
#include "ledger/BalanceRebuild.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>
#include <map>
#include <vector>

namespace {

using F = DayRecord;
using Fields = std::map<DayRecord::Field, qlonglong>;

// One day the rebuild must hand on. Expected days are matched to the written ones by position, so
// their order counts too.
struct Expected
{
    QString date;
    Fields nonZero;  // every other amount must be 0
};

// Builds a source row from only the amounts a case cares about; the others keep the value a new
// RebuildSourceRow has.
RebuildSourceRow src(const QString& date, const QString& jpgb, std::initializer_list<std::pair<const char*, qlonglong>> amounts,
                     const QString& gjgb = QString())
{
    RebuildSourceRow r;
    r.date = date;
    r.JPGB = jpgb;
    r.GJGB = gjgb;
    // Maps each column name to its member. A misspelt name in a case makes at() throw
    // std::out_of_range instead of quietly leaving the amount unset.
    const std::map<QString, std::int64_t RebuildSourceRow::*> fields = {
        {"PMAmt", &RebuildSourceRow::PMAmt},       {"BPAMT", &RebuildSourceRow::BPAMT},
        {"MSAMT", &RebuildSourceRow::MSAMT},       {"TotAMT", &RebuildSourceRow::TotAMT},
        {"TaxAMT", &RebuildSourceRow::TaxAMT},     {"TotalAMT", &RebuildSourceRow::TotalAMT},
        {"CashAMT", &RebuildSourceRow::CashAMT},   {"CardAMT", &RebuildSourceRow::CardAMT},
        {"PointAMT", &RebuildSourceRow::PointAMT}, {"CuponAMT", &RebuildSourceRow::CuponAMT},
        {"CuponAMT2", &RebuildSourceRow::CuponAMT2}, {"MisuAMT", &RebuildSourceRow::MisuAMT},
        {"DCAMT", &RebuildSourceRow::DCAMT},       {"CUTAMT", &RebuildSourceRow::CUTAMT},
        {"BatelAMT", &RebuildSourceRow::BatelAMT}, {"BEAMT", &RebuildSourceRow::BEAMT},
        {"GSRAMT", &RebuildSourceRow::GSRAMT},     {"IGCashAmt", &RebuildSourceRow::IGCashAmt},
        {"IGCardAmt", &RebuildSourceRow::IGCardAmt}, {"IGBankAmt", &RebuildSourceRow::IGBankAmt},
        {"IGEEAmt", &RebuildSourceRow::IGEEAmt},   {"IGDCAmt", &RebuildSourceRow::IGDCAmt},
        {"IGCutAmt", &RebuildSourceRow::IGCutAmt}, {"IGTotAmt", &RebuildSourceRow::IGTotAmt},
    };
    for (const auto& [name, value] : amounts)
        r.*fields.at(QString::fromLatin1(name)) = value;
    return r;
}

// Collects the finished days in the order they are handed on. The callback copies each record into
// out, which outlives the calculator.
std::vector<DayRecord> run(LedgerKind kind, const std::vector<RebuildSourceRow>& rows)
{
    std::vector<DayRecord> out;
    DailyBalanceDays days(QStringLiteral("P1"), kind, [&out](const DayRecord& d) { out.push_back(d); });
    for (const RebuildSourceRow& r : rows)
        days.add(r);
    // Without this call the day still being summed would be missing from the result.
    days.finish();
    return out;
}

} // namespace

// Needed so that whole vectors can be columns of a test table; both types must be declared before
// the class uses them.
Q_DECLARE_METATYPE(std::vector<RebuildSourceRow>)
Q_DECLARE_METATYPE(std::vector<Expected>)

class BalanceRebuildTest : public QObject
{
    Q_OBJECT

private slots:
    void days_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<std::vector<RebuildSourceRow>>("rows");
        QTest::addColumn<std::vector<Expected>>("expected");
        const LedgerKind buy = ledger_kind::PurchaseSupplier;
        const LedgerKind sell = ledger_kind::SalesCustomer;
        const QString d1 = QStringLiteral("2024-01-05");
        const QString d2 = QStringLiteral("2024-01-06");
        // The opening day, which is handed on before the first real date even when it carries no
        // amounts.
        const QString open = QStringLiteral("2001-01-01");

        // With no rows at all not even the opening day is handed on; compare the case below where
        // all rows are skipped.
        QTest::newRow("no source row writes nothing") << buy << std::vector<RebuildSourceRow>{} << std::vector<Expected>{};

        QTest::newRow("opening row before the first date")
            << buy << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", 10000}, {"TotalAMT", 10000}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIPMAMT, 10000}, {F::DIMC, 10000}, {F::DIJA, 10000}}}};

        // First day: DIMC = 10000 - 300 - 200 = 9500, which is also DIJA because JIJA is 0. Second
        // day: JIJA takes over 9500 and the 3000 received brings DIJA to 6500.
        QTest::newRow("two dates chain JIJA to the previous DIJA")
            << buy
            << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", 10000}, {"TotalAMT", 10000}, {"DCAMT", 300}, {"CUTAMT", 200}}),
                                             src(d2, "MI", {{"IGCashAmt", 3000}, {"IGTotAmt", 3000}}, QStringLiteral("JG"))}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 10000}, {F::DIMCDC, 300}, {F::DIMCCut, 200}, {F::DIMC, 9500}, {F::DIJA, 9500}}},
                                     {d2, {{F::JIJA, 9500}, {F::DIIGCash, 3000}, {F::DIIG, 3000}, {F::DIJA, 6500}}}};

        // DIMC stays at the full 5000 although 2000 was paid at once; the payment counts through
        // DIIG instead, so DIJA = 5000 - 2000 = 3000.
        QTest::newRow("a supplier's BEAMT is cash paid and lowers the balance")
            << buy << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", 5000}, {"TotalAMT", 5000}, {"BEAMT", 2000}, {"CashAMT", 2000}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 5000}, {F::DIMCCash, 2000}, {F::DIMC, 5000}, {F::DIIGCash, 2000},
                                           {F::DIIG, 2000}, {F::DIJA, 3000}}}};

        // With BatelAMT 0 the voucher adds nothing to DIMC. DIIG is BEAMT less GSRAMT, 4000 - 1000
        // = 3000; the cash 5000 and card 7000 fill their own columns but are not part of that
        // total. DIJA = 0 + 0 - 3000.
        QTest::newRow("sales voucher with BatelAMT 0")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "MC", {{"PMAmt", 20000}, {"TotAMT", 20000}, {"TotalAMT", 20000}, {"CashAMT", 5000},
                                                            {"CardAMT", 7000}, {"BEAMT", 4000}, {"GSRAMT", 1000}, {"MSAMT", 300},
                                                            {"TaxAMT", 1818}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 20000}, {F::DIMSAMT, 300}, {F::DIPMTAX, 1818}, {F::DIMCCash, 5000},
                                           {F::DIMCCard, 7000}, {F::DIIGCash, 5000}, {F::DIIGCard, 7000}, {F::DIIG, 3000},
                                           {F::DIJA, -3000}}}};

        // The amount for DIMC is BatelAMT with its sign, not TotalAMT, so the balance falls by
        // 700.
        QTest::newRow("sales rule: negative BatelAMT is added")
            << sell << std::vector<RebuildSourceRow>{src(d1, "MC", {{"TotAMT", 100}, {"TotalAMT", 100}, {"BatelAMT", -700}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIPMAMT, 100}, {F::DIMC, -700}, {F::DIJA, -700}}}};
        // TotalAMT is left unset. BatelAMT 500 is then ignored, and DIPMAMT takes PMAmt 900 rather
        // than TotAMT 100.
        QTest::newRow("sales rule: TotalAMT 0 adds nothing and counts PMAmt")
            << sell << std::vector<RebuildSourceRow>{src(d1, "MC", {{"PMAmt", 900}, {"TotAMT", 100}, {"BatelAMT", 500}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIPMAMT, 900}}}};
        // MisuAMT is set, so DIMC takes TotalAMT 800 instead of BatelAMT 500. The discount of 50
        // is recorded in DIMCDC but not taken off.
        QTest::newRow("sales rule: money left on credit adds TotalAMT")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "MC", {{"PMAmt", 900}, {"TotAMT", 800}, {"TotalAMT", 800}, {"BatelAMT", 500},
                                                            {"MisuAMT", 800}, {"DCAMT", 50}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIPMAMT, 800}, {F::DIMCDC, 50}, {F::DIMC, 800}, {F::DIJA, 800}}}};
        // DIMC = 900 - 50 - 10 = 840, based on PMAmt, while DIPMAMT still shows 800.
        QTest::newRow("sales rule: GJGB other than YS or IG adds PMAmt less discounts")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "MC", {{"PMAmt", 900}, {"TotAMT", 800}, {"TotalAMT", 800}, {"BatelAMT", 500},
                                                            {"DCAMT", 50}, {"CUTAMT", 10}}, QStringLiteral("XX"))}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 800}, {F::DIMCDC, 50}, {F::DIMCCut, 10}, {F::DIMC, 840}, {F::DIJA, 840}}}};
        // Same amounts as the case before, but based on TotalAMT: 800 - 50 - 10 = 740. The blanks
        // around YS must be trimmed, or the row would fall under the other rule and give 840.
        QTest::newRow("sales rule: GJGB YS adds TotalAMT less discounts")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "MC", {{"PMAmt", 900}, {"TotAMT", 800}, {"TotalAMT", 800}, {"BatelAMT", 500},
                                                            {"DCAMT", 50}, {"CUTAMT", 10}}, QStringLiteral(" YS "))}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 800}, {F::DIMCDC, 50}, {F::DIMCCut, 10}, {F::DIMC, 740}, {F::DIJA, 740}}}};

        // Both discounts count by magnitude: DIMC = 500 + 200 = 700. DIBP and DIBPTOT stay 0 and
        // BatelAMT has no effect, so the return raises the balance by 700.
        QTest::newRow("return with TotalAMT 0 raises DIMC by its discounts")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "BP", {{"TotAMT", -1000}, {"TaxAMT", -90}, {"DCAMT", -500}, {"CUTAMT", 200},
                                                            {"BatelAMT", -300}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIMC, 700}, {F::DIBPAMT, 1000}, {F::DIBPTAX, 90}, {F::DIBPDC, 500},
                                           {F::DIBPCut, 200}, {F::DIJA, 700}}}};

        // DIBPTOT = -8000 - 100 = -8100. DIJA is 0 - 8100; subtracting the signed value would
        // raise the balance to 8100 instead. The blank before BP shows that JPGB is trimmed.
        QTest::newRow("a supplier's negative DIBPTOT counts by its absolute value")
            << buy << std::vector<RebuildSourceRow>{src(d1, " BP", {{"TotAMT", -8000}, {"TotalAMT", -8000}, {"DCAMT", 100}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIBPAMT, 8000}, {F::DIBP, -8000}, {F::DIBPDC, 100}, {F::DIBPTOT, -8100},
                                           {F::DIJA, -8100}}}};
        // For a customer DIBPTOT comes from BatelAMT, and its magnitude again lowers the balance:
        // 0 - 5000.
        QTest::newRow("a customer's return adds BatelAMT to DIBPTOT")
            << sell << std::vector<RebuildSourceRow>{src(d1, "BP", {{"TotAMT", -5000}, {"TotalAMT", -5000}, {"BatelAMT", -5000}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIBPAMT, 5000}, {F::DIBP, -5000}, {F::DIBPTOT, -5000}, {F::DIJA, -5000}}}};
        // Differs from the case before only in BEAMT 100. DIBPTOT then stays 0 and so does DIJA,
        // while DIBPAMT and DIBP are filled as before.
        QTest::newRow("a customer's return with negative BatelAMT and BEAMT adds nothing to DIBPTOT")
            << sell
            << std::vector<RebuildSourceRow>{src(d1, "BP", {{"TotAMT", -5000}, {"TotalAMT", -5000}, {"BatelAMT", -5000}, {"BEAMT", 100}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIBPAMT, 5000}, {F::DIBP, -5000}}}};

        // Dates must begin with "20" exactly as given: the leading blank is enough to skip the
        // 2024-01-07 row, unlike the blanks in JPGB and GJGB. Skipped rows neither add amounts nor
        // open a day.
        QTest::newRow("empty and non-20 dates change nothing")
            << buy
            << std::vector<RebuildSourceRow>{src(QString(), "MI", {{"TotalAMT", 99999}}),
                                             src(d1, "MI", {{"TotAMT", 10000}, {"TotalAMT", 10000}}),
                                             src(QStringLiteral("1999-12-31"), "MI", {{"TotalAMT", 99999}}),
                                             src(QStringLiteral(" 2024-01-07"), "MI", {{"TotalAMT", 99999}})}
            << std::vector<Expected>{{open, {}}, {d1, {{F::DIPMAMT, 10000}, {F::DIMC, 10000}, {F::DIJA, 10000}}}};
        // Having had any row, even a skipped one, is what produces the opening day.
        QTest::newRow("only skipped rows still close the opening day")
            << buy << std::vector<RebuildSourceRow>{src(QStringLiteral("1999-12-31"), "MI", {{"TotalAMT", 99999}})}
            << std::vector<Expected>{{open, {}}};
        // The opening date appears once, with the row's amounts in it, not as an empty day
        // followed by a second one. The next day chains on: 500 + 100 = 600.
        QTest::newRow("a first row dated 2001-01-01 is the opening day itself")
            << buy
            << std::vector<RebuildSourceRow>{src(open, "MI", {{"TotAMT", 500}, {"TotalAMT", 500}}),
                                             src(d1, "MI", {{"TotAMT", 100}, {"TotalAMT", 100}})}
            << std::vector<Expected>{{open, {{F::DIPMAMT, 500}, {F::DIMC, 500}, {F::DIJA, 500}}},
                                     {d1, {{F::JIJA, 500}, {F::DIPMAMT, 100}, {F::DIMC, 100}, {F::DIJA, 600}}}};
        // The date still gets its record, here with every amount 0.
        QTest::newRow("a row of another kind opens its day and adds nothing")
            << buy << std::vector<RebuildSourceRow>{src(d1, "ZZ", {{"TotAMT", 100}, {"TotalAMT", 100}})}
            << std::vector<Expected>{{open, {}}, {d1, {}}};
        // Each row fits into 32 bits, but their sum of 4,000,000,000 exceeds 2,147,483,647.
        QTest::newRow("amounts beyond 32 bits")
            << buy
            << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", 2000000000}, {"TotalAMT", 2000000000}}),
                                             src(d1, "MI", {{"TotAMT", 2000000000}, {"TotalAMT", 2000000000}})}
            << std::vector<Expected>{{open, {}},
                                     {d1, {{F::DIPMAMT, 4000000000LL}, {F::DIMC, 4000000000LL}, {F::DIJA, 4000000000LL}}}};
    }

    void days()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(std::vector<RebuildSourceRow>, rows);
        QFETCH(std::vector<Expected>, expected);
        const std::vector<DayRecord> written = run(kind, rows);
        // Guards the loop: a failed QCOMPARE returns here, so expected[i] is not read past its
        // end.
        QCOMPARE(written.size(), expected.size());
        const QStringList names = DayRecord::columnNames();
        for (size_t i = 0; i < written.size(); ++i) {
            const DayRecord& d = written[i];
            QCOMPARE(d.JYDate, expected[i].date);
            QCOMPARE(d.BuyerCD, QStringLiteral("P1"));
            QCOMPARE(d.JAGB, kind == ledger_kind::SalesCustomer ? QStringLiteral("MC") : QStringLiteral("MI"));
            // Walks all fields and not just the listed ones, so an amount landing in the wrong
            // column fails as well.
            for (int f = 0; f < DayRecord::FieldCount; ++f) {
                const auto field = static_cast<DayRecord::Field>(f);
                const auto it = expected[i].nonZero.find(field);
                const qlonglong want = it == expected[i].nonZero.end() ? 0 : it->second;
                // The amount columns follow three text columns, hence names.at(f + 3) in the
                // message.
                if (qlonglong(d[field]) != want)
                    QFAIL(qPrintable(QStringLiteral("%1 of %2: %3, expected %4")
                                         .arg(names.at(f + 3), d.JYDate).arg(qlonglong(d[field])).arg(want)));
            }
        }
    }

    // Grid texts, column names and insert parameters share one order of 31 entries: three texts,
    // then 28 amounts in the order of DayRecord::Field. A field moved in one of them alone would
    // put amounts under the wrong column.
    void recordGridRowAndInsertValues()
    {
        DayRecord d;
        d.BuyerCD = QStringLiteral("P1");
        d.JYDate = QStringLiteral("2024-01-05");
        d.JAGB = QStringLiteral("MI");
        d[F::JIJA] = 1234567;
        d[F::DIMCJRG] = 0;
        d[F::DIBPTOT] = -5000;
        const QStringList texts = d.gridTexts();
        QCOMPARE(texts.size(), 31);
        QCOMPARE(texts.at(2), QStringLiteral("MI"));
        QCOMPARE(texts.at(3), QStringLiteral("1,234,567"));
        QCOMPARE(texts.at(14), QStringLiteral("0"));  // DIMCJRG sits where the ledger keeps its balance
        QCOMPARE(texts.at(30), QStringLiteral("-5,000"));
        QCOMPARE(DayRecord::columnNames().at(14), QStringLiteral("DIMCJRG"));
        QCOMPARE(DayRecord::columnNames().at(30), QStringLiteral("DIBPTOT"));
        // The parameters carry plain numbers; the thousands separators belong to the grid texts
        // only.
        const QVariantList params = d.params();
        QCOMPARE(params.size(), 31);
        QCOMPARE(params.at(3).toLongLong(), 1234567LL);
        // The insert names the columns in the same order.
        const QString insert = ledger_sql::sqlServerBalanceInsert();
        // Starting at -1 makes a missing name fail too, since indexOf then returns -1, which is
        // not greater.
        qsizetype last = -1;
        for (const QString& name : DayRecord::columnNames()) {
            // The delimiters on both sides keep a short name such as DIMC from matching inside
            // DIMCDC.
            const qsizetype at = insert.indexOf(QRegularExpression(QStringLiteral("[ (]%1[,)]").arg(name)));
            QVERIFY2(at > last, qPrintable(name));
            last = at;
        }
    }

    void sourceRowsAreReadByNameWithoutRegardToCase()
    {
        // IGTOTAMT comes first and the date second, so reading by a fixed position would give
        // wrong amounts.
        const QStringList columns = {"IGTOTAMT", "MIDATE", "JPGB", "GJGB", "PMAMT", "BPAMT", "MSAMT", "TOTAMT", "TAXAMT",
                                     "TOTALAMT", "CASHAMT", "CARDAMT", "POINTAMT", "CUPONAMT", "CUPONAMT2", "MISUAMT",
                                     "DCAMT", "CUTAMT", "BATELAMT", "BEAMT", "IGCASHAMT", "IGCARDAMT", "IGBANKAMT",
                                     "IGEEAMT", "IGDCAMT", "IGCUTAMT"};
        QStringList values;
        // Each amount equals its own index, so a mixed-up column shows as a wrong number: TOTALAMT
        // at index 9 must read as 9. The ".00" checks that decimal text is accepted for a whole
        // amount.
        for (int i = 0; i < columns.size(); ++i)
            values << QString::number(i) + QStringLiteral(".00");
        values[1] = QStringLiteral("2024-01-05");
        values[2] = QStringLiteral("MI");
        values[3] = QStringLiteral("JG");
        RebuildSourceReader reader(ledger_kind::PurchaseSupplier);
        const RebuildSourceRow r = reader.read(RowView(columns, values));
        QCOMPARE(r.date, QStringLiteral("2024-01-05"));
        QCOMPARE(r.JPGB, QStringLiteral("MI"));
        QCOMPARE(qlonglong(r.IGTotAmt), 0LL);
        QCOMPARE(qlonglong(r.TotalAMT), 9LL);
        QCOMPARE(qlonglong(r.IGCutAmt), 25LL);
        QCOMPARE(qlonglong(r.GSRAMT), 0LL);  // suppliers have none

        // A customer's source must carry MCDate.
        RebuildSourceReader customer(ledger_kind::SalesCustomer);
        // The row has MIDATE only, which serves a supplier but not a customer.
        QVERIFY_THROWS_EXCEPTION(DbError, customer.read(RowView(columns, values)));
    }

    void daysBeyond64BitsThrow_data()
    {
        QTest::addColumn<LedgerKind>("kind");
        QTest::addColumn<std::vector<RebuildSourceRow>>("rows");
        QTest::addColumn<QString>("date");   // named in the message
        QTest::addColumn<int>("closedDays");  // days handed on before the failure
        const LedgerKind buy = ledger_kind::PurchaseSupplier;
        const LedgerKind sell = ledger_kind::SalesCustomer;
        const QString d1 = QStringLiteral("2024-01-05");
        const QString d2 = QStringLiteral("2024-01-06");
        // Fits into 64 bits once but not twice: 10,000,000,000,000,000,000 exceeds
        // 9,223,372,036,854,775,807.
        const qlonglong big = 5000000000000000000LL;
        const qlonglong smallest = std::numeric_limits<qlonglong>::min();
        // The second row overflows the day's own sum, so only the opening day has been handed on.
        QTest::newRow("sums of one date")
            << buy << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", big}, {"TotalAMT", big}}),
                                                    src(d1, "MI", {{"TotAMT", big}, {"TotalAMT", big}})}
            << d1 << 1;
        // Each date's sum fits by itself; the overflow comes from adding the second day to the
        // balance carried over. The opening day and the first date are already out by then.
        QTest::newRow("closing balance of the last date")
            << buy << std::vector<RebuildSourceRow>{src(d1, "MI", {{"TotAMT", big}, {"TotalAMT", big}}),
                                                    src(d2, "MI", {{"TotAMT", big}, {"TotalAMT", big}})}
            << d2 << 2;
        // The smallest 64-bit value has no positive counterpart: its magnitude is one more than
        // the maximum, so taking the absolute value must be refused too.
        QTest::newRow("magnitude of the smallest amount")
            << buy << std::vector<RebuildSourceRow>{src(d1, "BP", {{"DCAMT", smallest}})} << d1 << 1;
        // Overflow downwards: -5e18 - 5e18 is below the smallest value.
        QTest::newRow("a customer's receipts less GSRAMT")
            << sell << std::vector<RebuildSourceRow>{src(d1, "MC", {{"IGTotAmt", -big}, {"GSRAMT", big}})} << d1 << 1;
    }

    // A sum that would wrap is refused with its date; no wrapped day is ever handed on.
    void daysBeyond64BitsThrow()
    {
        QFETCH(LedgerKind, kind);
        QFETCH(std::vector<RebuildSourceRow>, rows);
        QFETCH(QString, date);
        QFETCH(int, closedDays);
        std::vector<DayRecord> out;
        DailyBalanceDays days(QStringLiteral("P1"), kind, [&out](const DayRecord& d) { out.push_back(d); });
        QString message;
        try {
            for (const RebuildSourceRow& r : rows)
                days.add(r);
            // finish() belongs inside the try block, since closing the last date can overflow as
            // well.
            days.finish();
        } catch (const AmountOverflow& e) {
            message = e.message();
        }
        // The message stays empty when nothing was thrown, so a missing exception fails here.
        QCOMPARE(message, ledger_text::sumTooLarge(date));
        QCOMPARE(int(out.size()), closedDays);
        // In these cases a correctly closed day ends at 0 or above; a wrapped sum would show as
        // negative.
        for (const DayRecord& d : out)
            QVERIFY2(d[F::DIJA] >= 0, qPrintable(d.JYDate));
    }

    void dayColumnsChecked()
    {
        AmountLimits limits;
        // Sixteen nines, the whole-number part of a NUMERIC(18,2).
        limits.set(QStringLiteral("DIJA"), 9999999999999999);
        limits.set(QStringLiteral("DIPMAMT"), 9999999999999999);
        DayRecord d;
        d.JYDate = QStringLiteral("2024-01-05");
        d[F::DIPMAMT] = 9999999999999999;
        // The limit applies to the magnitude and is inclusive: exactly the limit passes with
        // either sign, and an empty text means that every column fits.
        d[F::DIJA] = -9999999999999999;
        QCOMPARE(CheckDayColumns(d, limits), QString());
        // One more than the limit; DIPMAMT still sits exactly on its own and must not be the
        // column reported.
        d[F::DIJA] = 10000000000000000;
        QCOMPARE(CheckDayColumns(d, limits),
                 ledger_text::amountBeyondColumn(d.JYDate, QStringLiteral("DIJA"), 10000000000000000, 9999999999999999));
        // A column the catalogue did not describe holds what NUMERIC(15,2) holds.
        d[F::DIJA] = 0;
        // DIBPTOT has no entry in limits, so thirteen whole digits apply and this value is one
        // beyond them. DIJA is back at 0 so that it cannot be reported first.
        d[F::DIBPTOT] = -10000000000000;
        QCOMPARE(CheckDayColumns(d, limits),
                 ledger_text::amountBeyondColumn(d.JYDate, QStringLiteral("DIBPTOT"), -10000000000000, 9999999999999));
    }

    // Firebird types come as numeric codes with a negative scale, SQL Server types as names with a
    // positive one. For a decimal type the limit is all nines over precision less scale digits: 18
    // and 2 leave sixteen.
    void columnLimitsFromTheCatalogue_data()
    {
        QTest::addColumn<bool>("firebird");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("expected");  // -1: holds no amount
        const qint64 int64Max = std::numeric_limits<qint64>::max();
        QTest::newRow("Firebird NUMERIC(18,2)") << true << "16" << 18 << -2 << qint64(9999999999999999);
        QTest::newRow("Firebird NUMERIC(15,2)") << true << "16" << 15 << -2 << qint64(9999999999999);
        QTest::newRow("Firebird BIGINT") << true << "16" << 0 << 0 << int64Max;
        // The declared digits decide, not the storage: 9 - 2 = 7 digits give 9,999,999, well below
        // what the INTEGER could hold.
        QTest::newRow("Firebird NUMERIC(9,2) in an INTEGER") << true << "8" << 9 << -2 << qint64(9999999);
        // Precision 0 means a plain integer, whose limit is the range of the type itself.
        QTest::newRow("Firebird INTEGER") << true << "8" << 0 << 0 << qint64(2147483647);
        QTest::newRow("Firebird SMALLINT") << true << "7" << 0 << 0 << qint64(32767);
        QTest::newRow("Firebird dialect 1 NUMERIC(15,2) in a DOUBLE") << true << "27" << 15 << -2 << qint64(9999999999999);
        QTest::newRow("Firebird VARCHAR") << true << "37" << 0 << 0 << qint64(-1);
        QTest::newRow("SQL Server numeric(18,0)") << false << "numeric" << 18 << 0 << qint64(999999999999999999);
        // The capitals check that the type name is matched without regard to case.
        QTest::newRow("SQL Server decimal(18,2)") << false << "DECIMAL" << 18 << 2 << qint64(9999999999999999);
        // The reported precision of 10 must not be turned into ten nines, which an int cannot
        // hold.
        QTest::newRow("SQL Server int") << false << "int" << 10 << 0 << qint64(2147483647);
        QTest::newRow("SQL Server bigint") << false << "bigint" << 19 << 0 << int64Max;
        // Money keeps four decimals in a 64-bit integer, so the limit is its maximum divided by
        // 10,000, cut to whole units.
        QTest::newRow("SQL Server money") << false << "money" << 19 << 4 << qint64(922337203685477);
        QTest::newRow("SQL Server nvarchar") << false << "nvarchar" << 0 << 0 << qint64(-1);
    }

    void columnLimitsFromTheCatalogue()
    {
        QFETCH(bool, firebird);
        QFETCH(QString, type);
        QFETCH(int, precision);
        QFETCH(int, scale);
        QFETCH(qint64, expected);
        const std::optional<std::int64_t> limit =
            firebird ? FirebirdColumnLimit(type.toInt(), precision, scale) : SqlServerColumnLimit(type, precision, scale);
        // A type that holds no amount must give no value at all rather than 0, which would read as
        // a limit.
        QCOMPARE(limit.has_value(), expected >= 0);
        if (limit)
            QCOMPARE(qint64(*limit), expected);
    }

    void sqlServerStatementsAreTSql()
    {
        KIVOADD_SKIP_WITHOUT_TSQL_CHECK();
        const QStringList statements = ledger_sql::sqlServerStatements();
        // Without a minimum count and the check for empty texts, a list with nothing in it would
        // pass the syntax check.
        QVERIFY(statements.size() >= 7);
        for (const QString& s : statements)
            QVERIFY(!s.isEmpty());
        const QStringList errors = tsqlSyntaxErrors(statements);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

// Needs no display, as the tests use only values and texts.
QTEST_GUILESS_MAIN(BalanceRebuildTest)
#include "BalanceRebuildTest.moc"
