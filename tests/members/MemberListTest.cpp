#include "TestDb.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/GridColumns.h"
#include "core/GridModel.h"
#include "members/MemberSearch.h"
#include "members/MemberSql.h"

#include <QTest>

#include <stdexcept>

// The all-members list into the member grid on the private Firebird server: each point value shown and
// typed as the store prints it, lists longer than the rows the grid is grown by at once, and a listing
// that fails part way.
class MemberListTest : public QObject
{
    Q_OBJECT

    FirebirdTarget m_db;
    TDM m_dm;

    // The grid row of a member code, or -1.
    static int rowOf(const GridModel& grid, const QString& code)
    {
        for (int r = 1; r < grid.rowCount() - 1; ++r)
            if (grid.cell(0, r) == code)
                return r;
        return -1;
    }

    // Many members with the same points: codes M0000.., names in code order.
    static FirebirdTarget manyMembers(const QString& name, int count, const QString& points)
    {
        const FirebirdTarget target = testdb::create(name);
        TDM dm;
        dm.OpenFirebird(target);
        std::vector<QVariantList> members;
        std::vector<QVariantList> mileage;
        for (int i = 0; i < count; ++i) {
            const QString code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            members.push_back({code, QStringLiteral("회원%1").arg(i, 4, 10, QLatin1Char('0'))});
            mileage.push_back({code, points, QStringLiteral("1"), points});
        }
        dm.begin(DbLink::IB_Connection1);
        dm.executeMany(DbLink::IB_Connection1, QStringLiteral("INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES (?, ?)"), members);
        dm.executeMany(DbLink::IB_Connection1,
                       QStringLiteral("INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES (?, ?, ?, ?)"), mileage);
        dm.commit(DbLink::IB_Connection1);
        return target;
    }

    static void verifyEmptyList(const GridModel& grid)
    {
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cell(4, 0), QStringLiteral("적립금"));
        QVERIFY(grid.rowTexts(1).join(QString()).isEmpty());
    }

private slots:
    void initTestCase()
    {
        m_db = testdb::create(QStringLiteral("memberlist"));
        testdb::run(m_db, QStringLiteral(
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM, HOMETEL, MOBILENO) VALUES ('W1', 'a', '02-1', '010-1');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('Z1', 'b');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('F1', 'c');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('N1', 'd');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('B1', 'e');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('S1', 'f');\n"
            "INSERT INTO MBR_MEMBER (MBRCD, MBRNM) VALUES ('X1', 'g');\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('W1', 1234567, 0, 1234567);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('Z1', 0, 0, 0);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('F1', 1000.5, 0.01, 1000.49);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('N1', -5, 0, -0.5);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('B1', 9999999999999, 99999999999999, 999999999999999);\n"
            "INSERT INTO MBR_MILEAGE (MBRCD, TOTALMILE, USEMILE, CURRMILE) VALUES ('S1', NULL, 10, NULL);\n"));
        m_dm.OpenFirebird(m_db);
    }

    // Each member's cells: the texts shown and the values kept (what sorting and the export read),
    // the same as the list's columns make of the values the database prints.
    void pointsShownAndTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("whole") << "W1" << QStringList{"W1", "a", "02-1", "010-1", "1,234,567", "0", "1,234,567"};
        QTest::newRow("zero") << "Z1" << QStringList{"Z1", "b", "", "", "0", "0", "0"};
        QTest::newRow("fractions") << "F1" << QStringList{"F1", "c", "", "", "1,000.5", "0.01", "1,000.49"};
        QTest::newRow("negative") << "N1" << QStringList{"N1", "d", "", "", "-5", "0", "-0.5"};
        QTest::newRow("long") << "B1" << QStringList{"B1", "e", "", "", "9,999,999,999,999", "99,999,999,999,999", "999,999,999,999,999"};
        QTest::newRow("nulls") << "S1" << QStringList{"S1", "f", "", "", "", "10", ""};
        QTest::newRow("no points record") << "X1" << QStringList{"X1", "g", "", "", "", "", ""};
    }

    void pointsShownAndTyped()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, texts);
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        QCOMPARE(ListAllMembers(m_dm, backend::Firebird, grid), 7);
        const int row = rowOf(grid, code);
        QVERIFY(row > 0);
        QCOMPARE(grid.rowTexts(row), texts);

        // What the columns make of the printed values, one cell at a time.
        const QueryResult printed = m_dm.query(DbLink::IB_Connection1, member_sql::firebirdAllMembers());
        const QStringList& values = printed.rows.at(static_cast<size_t>(row - 1));
        QCOMPARE(values.at(0), code);
        GridModel reference(2, 7);
        ApplyHeaders(reference, MemberListColumns());
        GridRow cells;
        for (int c = 0; c < 7; ++c) {
            QString v = values.at(c);
            if (c >= 4 && v.endsWith(QLatin1String(".00")))
                v.chop(3);
            cells.push_back(c >= 4 && v.isEmpty() ? QVariant() : QVariant(v));
        }
        FillRows(reference, MemberListColumns(), {cells}, 1);
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(grid.cell(c, row), reference.cell(c, 1));
            const QVariant ours = grid.value(c, row);
            const QVariant theirs = reference.value(c, 1);
            QCOMPARE(ours.metaType(), theirs.metaType());
            QCOMPARE(ours, theirs);
        }
    }

    void totalsRowSumsWholeUnits()
    {
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        ListAllMembers(m_dm, backend::Firebird, grid);
        QCOMPARE(grid.rowCount(), 7 + 2);
        const int totals = grid.rowCount() - 1;
        QVERIFY(grid.rowTexts(totals).mid(0, 4).join(QString()).isEmpty());
        // 1000.5 counts as 1000 and 0.01 as 0 (halves to even), -0.5 as 0.
        const qint64 total = 1234567 + 0 + 1000 - 5 + 9999999999999LL;
        const qint64 used = 0 + 0 + 0 + 0 + 99999999999999LL + 10;
        const qint64 left = 1234567 + 0 + 1000 + 0 + 999999999999999LL;
        QCOMPARE(grid.rowTexts(totals).mid(4), (QStringList{FormatAmount(total), FormatAmount(used), FormatAmount(left)}));
        QCOMPARE(grid.value(4, totals), QVariant(static_cast<qlonglong>(total)));
    }

    // More members than the grid grows by at a time: every one listed once, in order, the totals row
    // right after the last (nothing left of the rows grown for), also when a shorter list follows a longer.
    void longListsAcrossChunks()
    {
        const int count = 1300;
        const FirebirdTarget many = manyMembers(QStringLiteral("memberlistmany"), count, QStringLiteral("7"));
        TDM dm;
        dm.OpenFirebird(many);
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        QCOMPARE(ListAllMembers(dm, backend::Firebird, grid), count);
        QCOMPARE(grid.rowCount(), count + 2);
        for (int r = 1; r <= count; ++r)
            QCOMPARE(grid.cell(0, r), QStringLiteral("M%1").arg(r - 1, 4, 10, QLatin1Char('0')));
        QCOMPARE(grid.rowTexts(count).mid(4), (QStringList{"7", "1", "7"}));
        QCOMPARE(grid.rowTexts(count + 1), (QStringList{"", "", "", "", FormatAmount(7 * count), FormatAmount(count), FormatAmount(7 * count)}));

        QCOMPARE(ListAllMembers(m_dm, backend::Firebird, grid), 7);
        QCOMPARE(grid.rowCount(), 7 + 2);
        QCOMPARE(grid.rowTexts(8).mid(4, 1), QStringList{FormatAmount(1234567 + 1000 - 5 + 9999999999999LL)});
    }

    // A listing that fails after some rows are in the grid leaves the header over one empty row, not
    // a part of the list without its totals.
    void failureLeavesTheEmptyList_data()
    {
        QTest::addColumn<bool>("overflow");
        QTest::newRow("sum leaves 64 bits") << true;
        QTest::newRow("read fails") << false;
    }

    void failureLeavesTheEmptyList()
    {
        QFETCH(bool, overflow);
        // 1,100 times 9e15 passes 2^63 after about 1,025 members, past the first rows grown.
        static const FirebirdTarget huge = manyMembers(QStringLiteral("memberlisthuge"), 1100, QStringLiteral("9000000000000000"));
        TDM dm;
        dm.OpenFirebird(huge);
        if (!overflow)
            dm.setRowHook([](DbLink, long long row) {
                if (row == 700)
                    throw std::runtime_error("the read stops");
            });
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        QCOMPARE(ListAllMembers(m_dm, backend::Firebird, grid), 7);
        if (overflow)
            QVERIFY_THROWS_EXCEPTION(AmountOverflow, ListAllMembers(dm, backend::Firebird, grid));
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, ListAllMembers(dm, backend::Firebird, grid));
        verifyEmptyList(grid);
    }

    void emptyList()
    {
        const FirebirdTarget none = testdb::create(QStringLiteral("memberlistnone"));
        TDM dm;
        dm.OpenFirebird(none);
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        QCOMPARE(ListAllMembers(m_dm, backend::Firebird, grid), 7);
        QCOMPARE(ListAllMembers(dm, backend::Firebird, grid), 0);
        verifyEmptyList(grid);
    }
};

QTEST_GUILESS_MAIN(MemberListTest)
#include "MemberListTest.moc"
