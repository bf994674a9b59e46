#include "TestDb.h"

#include "core/DataModule.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

// The SQL Server layout exists twice: as T-SQL (store_sqlserver.sql, checked by the T-SQL parser) and
// on Firebird (store_sqlserver_standin.sql, where the plain-SQL statements run). Both must name the same
// tables and columns, or a statement tested on the stand-in could fail on the real server.
class SqlServerStandInTest : public QObject
{
    Q_OBJECT

    static QMap<QString, QStringList> tsqlLayout()
    {
        QFile f(testdb::fixture(QStringLiteral("store_sqlserver.sql")));
        // Ends the run here, so a missing script can't pass for an empty layout.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("store_sqlserver.sql is missing");
        const QString text = QString::fromUtf8(f.readAll());
        QMap<QString, QStringList> layout;
        // The lazy body runs to the first line that starts with ");", so parentheses inside a
        // column type don't end the table early.
        static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \((.*?)\n\);)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        // Takes an indented name followed by one space and a type word: "  BuyerCD varchar(10)"
        // gives BuyerCD. The lookahead drops "PRIMARY KEY (...)" lines.
        static const QRegularExpression column(QStringLiteral(R"(^\s+(\w+) (?!KEY)\w+)"));
        for (auto it = table.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QStringList columns;
            for (const QString& line : m.captured(2).split(QLatin1Char('\n'))) {
                const auto c = column.match(line);
                // Upper case because Firebird stores unquoted names that way, and the later
                // comparison is case-sensitive.
                if (c.hasMatch() && c.captured(1) != QStringLiteral("PRIMARY"))
                    columns << c.captured(1).toUpper();
            }
            layout.insert(m.captured(1).toUpper(), columns);
        }
        return layout;
    }

private slots:
    void initTestCase()
    {
        m_target = testdb::create(QStringLiteral("standin"), {QStringLiteral("store_sqlserver_standin.sql")});
        m_dm.OpenSqlServerStandIn(m_target);
    }

    void bothLayoutsNameTheSameColumns()
    {
        const QMap<QString, QStringList> expected = tsqlLayout();
        // These fixed counts catch a pattern that silently skips tables or columns; update them
        // when the script's layout changes.
        QCOMPARE(expected.size(), 12);
        QCOMPARE(expected.value(QStringLiteral("SAL_JAINFO")).size(), 31);

        QMap<QString, QStringList> actual;
        // System name columns are blank-padded, hence TRIM. Ordering by field position matters
        // because the lists are compared in order, so both scripts must also declare columns in
        // the same sequence.
        m_dm.forEachRow(DbLink::ZCon,
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                           "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME, RDB$FIELD_POSITION"),
            {}, [&](const RowView& row) { actual[row.at(0)] << row.at(1); });
        QCOMPARE(actual, expected);
    }

    void rebuildRowRoundTripsThroughMixedCaseNames()
    {
        // The 31-column insert of the rebuild, then a read by the names as the statements spell them.
        QStringList names{"BuyerCD", "JYDate", "JAGB", "JIJA", "DIPMAMT", "DIMSAMT", "DIPMTAX", "DIMCCash",
                          "DIMCCard", "DIMCPoint", "DIMCCP1", "DIMCCP2", "DIMCDC", "DIMCCut", "DIMCJRG", "DIMC",
                          "DIBPAMT", "DIBPTAX", "DIBP", "DIIGCash", "DIIGCard", "DIIGCP", "DIIGDC", "DIIGCUT",
                          "DIIGEE", "DIIGBank", "DIIG", "DIJA", "DIBPDC", "DIBPCut", "DIBPTOT"};
        QVariantList values{QStringLiteral("M001"), QStringLiteral("2024-03-05"), QStringLiteral("MC")};
        // Gives each amount its own value, so swapped columns show up: index 3 (JIJA) gets -14000,
        // index 17 gets 0 and index 30 (DIBPTOT) gets 13000.
        for (int i = 3; i < names.size(); ++i)
            values << (i * 1000 - 17000);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        m_dm.execute(DbLink::ZCon1, QStringLiteral("INSERT INTO SAL_JAINFO (%1) VALUES (%2)")
                                        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);

        const QueryResult r = m_dm.query(DbLink::ZCon, QStringLiteral("SELECT * FROM SAL_JAINFO WHERE BUYERCD = ?"),
                                         {QStringLiteral("M001")});
        QCOMPARE(r.size(), 1);
        // Firebird reports the column as JYDATE, so this lookup passes only if names match
        // regardless of case.
        QCOMPARE(r.value(0, QStringLiteral("JYDate")), QStringLiteral("2024-03-05"));
        QCOMPARE(r.value(0, QStringLiteral("DIBPTOT")).toDouble(), 13000.0);
        QCOMPARE(r.value(0, QStringLiteral("JIJA")).toDouble(), -14000.0);
    }

    void koreanNamesAndDefaultsOfTheSqlServerColumns()
    {
        // The syllable 똠 is in code page 949 but not in the older KS X 1001 set, so a narrower
        // conversion would lose it.
        m_dm.execute(DbLink::ZCon1, QStringLiteral("INSERT INTO MBR_MEMBER (MemberID, Name, ZipNo) VALUES (?, ?, ?)"),
                     {QStringLiteral("10001"), QStringLiteral("김똠순"), QStringLiteral("06236")});
        // USEMILE and JYMILE are left out on purpose, to leave them to the column defaults.
        m_dm.execute(DbLink::ZCon1, QStringLiteral("INSERT INTO MBR_MILEAGE (MemberID, TOTALMILE) VALUES (?, ?)"),
                     {QStringLiteral("10001"), 500});
        const QueryResult r = m_dm.query(DbLink::ZCon,
            QStringLiteral("SELECT a.MemberID, a.Name, b.TOTALMILE, b.USEMILE, b.JYMILE From MBR_MEMBER a "
                           "LEFT JOIN MBR_MILEAGE b ON (a.MemberID = b.MemberID) WHERE a.Name LIKE '%' || ? || '%'"),
            {QStringLiteral("똠")});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.value(0, QStringLiteral("Name")), QStringLiteral("김똠순"));
        // Amounts not written read as 0, as on the real server.
        QCOMPARE(r.value(0, QStringLiteral("JYMILE")).toDouble(), 0.0);
        // A LEFT JOIN also returns members without mileage; 500 shows that the mileage row was
        // really joined.
        QCOMPARE(r.value(0, QStringLiteral("TOTALMILE")).toDouble(), 500.0);
    }

private:
    // Declared before m_dm, so the data module is destroyed first.
    FirebirdTarget m_target;
    TDM m_dm;
};

QTEST_GUILESS_MAIN(SqlServerStandInTest)
#include "SqlServerStandInTest.moc"
