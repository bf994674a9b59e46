/*
 * Pairs stored daily balances with newly written ones through CompareBalances, and turns kept
 * table rows back into balances through StoredBalancesOf. The compare cases are data-driven: row()
 * builds the written side, and states() flattens the result to one text per day, so a single
 * comparison covers both the order of the days and their states. The index of the first
 * difference, the identical flag and the summary text are then checked against the same result.
 * All input is built in memory, so no database is opened.
 */
#include "ledger/BalanceComparison.h"

#include "core/DbError.h"
#include "ledger/BalanceUndo.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Only the date and the two amounts vary between cases; the other fields set here are the same in
// each row. The first amount goes to JIJA and the second to DIJA, the same order in which the
// cases fill a StoredBalance.
BalanceRow row(const char* date, std::int64_t before, std::int64_t after)
{
    BalanceRow r;
    r.SALEDT = QString::fromLatin1(date);
    r.JAGB = QStringLiteral("MI");
    r.BUYERCD = QStringLiteral("S1");
    r.BUYERNM = QStringLiteral("한빛유통");
    r.JIJA = before;
    r.DIJA = after;
    return r;
}

// "date:state" per compared day, states as the dialog names them.
QStringList states(const BalanceComparison& c)
{
    QStringList out;
    for (const ComparedDay& d : c.days) {
        // The last branch takes whatever is not Same, Different or New, so a state added to the
        // enum would show here as "지움".
        const char* s = d.state == ComparedDay::State::Same        ? "같음"
                        : d.state == ComparedDay::State::Different ? "다름"
                        : d.state == ComparedDay::State::New       ? "새로"
                                                                   : "지움";
        out << d.date + QLatin1Char(':') + QString::fromUtf8(s);
    }
    return out;
}

} // namespace

// Qt Test carries table columns as metatypes, so the vector types are declared for addColumn and
// QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<StoredBalance>)
Q_DECLARE_METATYPE(std::vector<BalanceRow>)

// Stored balances against those "기록" is about to write: which days stay, change, come or go, and the
// first one that does not stay.
class BalanceComparisonTest : public QObject
{
    Q_OBJECT

private slots:
    // "first" is the index of the first day that is not "같음", counted in the compared list and not
    // in either input, and -1 when there is none.
    void compare_data()
    {
        QTest::addColumn<std::vector<StoredBalance>>("stored");
        QTest::addColumn<std::vector<BalanceRow>>("written");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("summary");

        // Stored side shared by most cases. The days chain: 2024-03-05 opens with the 1000 that
        // 2024-03-01 closed with.
        const std::vector<StoredBalance> three{{"2001-01-01", 0, 0}, {"2024-03-01", 0, 1000}, {"2024-03-05", 1000, 1500}};
        QTest::newRow("the same")
            << three << std::vector<BalanceRow>{row("2001-01-01", 0, 0), row("2024-03-01", 0, 1000), row("2024-03-05", 1000, 1500)}
            << QStringList{"2001-01-01:같음", "2024-03-01:같음", "2024-03-05:같음"} << -1
            << QStringLiteral("같음 3일, 다름 0일, 새로 0일, 지움 0일");
        // A change carries forward: closing 2024-03-01 at 900 instead of 1000 also moves the next
        // day from 1000/1500 to 900/1400, so both count as different although only one day's
        // movement changed.
        QTest::newRow("different from a date on")
            << three << std::vector<BalanceRow>{row("2001-01-01", 0, 0), row("2024-03-01", 0, 900), row("2024-03-05", 900, 1400)}
            << QStringList{"2001-01-01:같음", "2024-03-01:다름", "2024-03-05:다름"} << 1
            << QStringLiteral("같음 1일, 다름 2일, 새로 0일, 지움 0일");
        // JIJA is 0 on both sides and DIJA is off by one, so a comparison of opening balances
        // alone would miss it.
        QTest::newRow("only the closing balance differs")
            << std::vector<StoredBalance>{{"2024-03-01", 0, 1000}} << std::vector<BalanceRow>{row("2024-03-01", 0, 1001)}
            << QStringList{"2024-03-01:다름"} << 0 << QStringLiteral("같음 0일, 다름 1일, 새로 0일, 지움 0일");
        // Days without a written counterpart stay in the list as "지움" and count as a difference,
        // which puts the first one at index 1.
        QTest::newRow("rows only stored")
            << three << std::vector<BalanceRow>{row("2001-01-01", 0, 0)}
            << QStringList{"2001-01-01:같음", "2024-03-01:지움", "2024-03-05:지움"} << 1
            << QStringLiteral("같음 1일, 다름 0일, 새로 0일, 지움 2일");
        // The written rows come in descending order, yet the result is in date order; index 0
        // therefore means 2001-01-01, the second row given.
        QTest::newRow("rows only new, nothing stored")
            << std::vector<StoredBalance>{} << std::vector<BalanceRow>{row("2024-03-05", 0, 5), row("2001-01-01", 0, 0)}
            << QStringList{"2001-01-01:새로", "2024-03-05:새로"} << 0 << QStringLiteral("같음 0일, 다름 0일, 새로 2일, 지움 0일");
        // 2024-03-01 and 2024-03-02 carry equal amounts (0 and 1000) but are not paired, since the
        // date decides. Both sides are merged into one list by date, and 2024-03-05 still finds
        // its partner.
        QTest::newRow("a day in between comes and one goes")
            << three << std::vector<BalanceRow>{row("2001-01-01", 0, 0), row("2024-03-02", 0, 1000), row("2024-03-05", 1000, 1500)}
            << QStringList{"2001-01-01:같음", "2024-03-01:지움", "2024-03-02:새로", "2024-03-05:같음"} << 1
            << QStringLiteral("같음 2일, 다름 0일, 새로 1일, 지움 1일");
        // A date held twice pairs its rows in order; the third new row of it is new.
        QTest::newRow("a date held several times")
            << std::vector<StoredBalance>{{"2024-03-01", 0, 10}, {"2024-03-01", 10, 20}}
            << std::vector<BalanceRow>{row("2024-03-01", 0, 10), row("2024-03-01", 10, 25), row("2024-03-01", 25, 30)}
            << QStringList{"2024-03-01:같음", "2024-03-01:다름", "2024-03-01:새로"} << 1
            << QStringLiteral("같음 1일, 다름 1일, 새로 1일, 지움 0일");
    }

    void compare()
    {
        QFETCH(std::vector<StoredBalance>, stored);
        QFETCH(std::vector<BalanceRow>, written);
        QFETCH(QStringList, expected);
        QFETCH(int, first);
        QFETCH(QString, summary);
        const BalanceComparison c = CompareBalances(stored, written);
        QCOMPARE(states(c), expected);
        QCOMPARE(c.firstDifference, first);
        QCOMPARE(c.identical(), first < 0);
        QCOMPARE(c.summary(), summary);
    }

    // A changed day must give access to both versions, not just the new one. The size is checked
    // first because a failed QCOMPARE leaves the function before days[0] is read.
    void keepsBothSidesOfAChangedDay()
    {
        const BalanceComparison c = CompareBalances({{"2024-03-01", 100, 2000}}, {row("2024-03-01", 100, 2500)});
        QCOMPARE(c.days.size(), size_t(1));
        QCOMPARE(c.days[0].stored->DIJA, 2000);
        QCOMPARE(c.days[0].written->DIJA, 2500);
        QCOMPARE(c.days[0].written->JIJA, 100);
    }

    // Rows kept for "되돌리기" give the same balances as the table's: the date, JIJA and DIJA found by
    // name in whatever order and case the table lists them, an empty (NULL) amount as 0.
    void balancesOfKeptRows_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("row");
        // The date column is JYDATE here. The empty JIJA must read as 0, and DIMC, which a balance
        // does not need, must not shift the amounts.
        QTest::newRow("SQL Server layout") << int(backend::SqlServer)
                                           << QStringList{"BUYERCD", "JYDATE", "JAGB", "JIJA", "DIMC", "DIJA"}
                                           << QStringList{"S1", "2024-03-01", "MI", "", "700", "-1200"};
        // The date column is SALEDT here, DIJA comes before the date, and "jija" is in lower case.
        QTest::newRow("Firebird layout, other order") << int(backend::Firebird)
                                                      << QStringList{"DIJA", "buyercd", "SALEDT", "jija"}
                                                      << QStringList{"-1200", "S1", "2024-03-01", "0"};
    }
    void balancesOfKeptRows()
    {
        QFETCH(int, backend);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, row);
        // One kept row, whose values match the columns by position.
        PartnerBalanceSnapshot kept{QStringLiteral("S1"), ledger_kind::PurchaseSupplier, columns, {row}};
        const std::vector<StoredBalance> balances = StoredBalancesOf(kept, static_cast<BackendKind>(backend));
        QCOMPARE(balances.size(), size_t(1));
        QCOMPARE(balances[0].date, QStringLiteral("2024-03-01"));
        QCOMPARE(balances[0].JIJA, 0);
        QCOMPARE(balances[0].DIJA, -1200);

        // Without rows there are no columns either; rows without the date column are refused.
        QVERIFY(StoredBalancesOf(PartnerBalanceSnapshot{QStringLiteral("S1"), ledger_kind::PurchaseSupplier, {}, {}},
                                 static_cast<BackendKind>(backend))
                    .empty());
        // Renames whichever date column the current case has, leaving a row without a date. The
        // pattern is case-sensitive, so the data must spell that column in capitals; otherwise
        // indexOf gives -1, which replace cannot take.
        kept.columns.replace(kept.columns.indexOf(QRegularExpression(QStringLiteral("^(JYDATE|SALEDT)$"))), QStringLiteral("X"));
        QVERIFY_THROWS_EXCEPTION(DbError, StoredBalancesOf(kept, static_cast<BackendKind>(backend)));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(BalanceComparisonTest)
#include "BalanceComparisonTest.moc"
