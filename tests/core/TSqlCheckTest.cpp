/*
 * Feeds SQL text to tsqlSyntaxErrors and compares the errors that come back with what is expected;
 * no statement is run and no database is opened. A table of single statements covers accepted and
 * refused forms, a small batch checks that good statements add nothing to the result, and the SQL
 * Server fixture sends a larger body of SQL through the same function. The tests share no state,
 * so they can run in any order.
 */
#include "TSqlCheck.h"
#include "TestDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The SQL Server statements are only ever parsed here, so the check must itself be trusted: it has to
// pass the forms the program uses and catch broken or Firebird-only ones.
class TSqlCheckTest : public QObject
{
    Q_OBJECT

    static QString marks(int n)
    {
        QStringList m;
        for (int i = 0; i < n; ++i)
            m << QStringLiteral("?");
        return m.join(QStringLiteral(", "));
    }

    // The list holds 31 names and the two insert rows depend on that count: marks(31) gives one
    // value per column, marks(30) leaves DIBPTOT without one. A column added here means changing
    // both numbers.
    static QString jainfoColumns()
    {
        return QStringLiteral("BuyerCD, JYDate, JAGB, JIJA, DIPMAMT, DIMSAMT, DIPMTAX, DIMCCash, DIMCCard, DIMCPoint, "
                              "DIMCCP1, DIMCCP2, DIMCDC, DIMCCut, DIMCJRG, DIMC, DIBPAMT, DIBPTAX, DIBP, DIIGCash, "
                              "DIIGCard, DIIGCP, DIIGDC, DIIGCUT, DIIGEE, DIIGBank, DIIG, DIJA, DIBPDC, DIBPCut, DIBPTOT");
    }

private slots:
    void judgesEachStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("valid");

        QTest::newRow("partner search with + and LIKE pattern")
            << QStringLiteral("SELECT BUYERCD AS CODE, BUYERNM AS NAME, SUJDRNO AS OFFNM, TELNO, FAXNO, "
                              "ADDRUP + ADDRDN AS Address, 'MC' AS GB, BUYERGB AS GGB FROM BAS_MCBUYER "
                              "WHERE BUYERNM LIKE '%' + ? + '%' ORDER BY NAME, CODE")
            << true;
        QTest::newRow("rebuild insert of 31 values")
            << QStringLiteral("INSERT INTO SAL_JAINFO (%1) VALUES (%2)").arg(jainfoColumns(), marks(31)) << true;
        QTest::newRow("delete with a parameter") << QStringLiteral("DELETE FROM SAL_JAINFO WHERE BUYERCD = ?") << true;
        QTest::newRow("union of vouchers and payments")
            << QStringLiteral("SELECT MIDate, JPGB, BuyerCD, GJGB, PMAmt FROM SAL_MIINFO WHERE BUYERCD = ? "
                              "UNION ALL SELECT IGDate AS MIDate, 'MI' AS JPGB, BuyerCD, 'JG' AS GJGB, 0 AS PMAmt "
                              "FROM SAL_IGJG WHERE BUYERCD = ? ORDER BY MIDate")
            << true;
        QTest::newRow("question mark inside a literal is text")
            << QStringLiteral("UPDATE SYS_SUJ SET ADDRDN = 'where?' + ? WHERE SUJ = ?") << true;

        QTest::newRow("misspelt keyword") << QStringLiteral("SELEC * FROM SAL_JAINFO") << false;
        // Each part is well formed by itself; it is refused only because the check compares the 31
        // columns with the 30 values.
        QTest::newRow("insert with a value missing")
            << QStringLiteral("INSERT INTO SAL_JAINFO (%1) VALUES (%2)").arg(jainfoColumns(), marks(30)) << false;
        // The grammar would read these two as procedure statements; the check must still refuse them.
        QTest::newRow("select without columns") << QStringLiteral("SELECT FROM SAL_JAINFO") << false;
        QTest::newRow("update without assignment")
            << QStringLiteral("UPDATE SYS_SUJ SET WHERE SUJ = ?") << false;
        QTest::newRow("unfinished condition") << QStringLiteral("DELETE FROM SAL_JAINFO WHERE BUYERCD =") << false;
        QTest::newRow("Firebird concatenation")
            << QStringLiteral("SELECT ADDRUP || ' ' || ADDRDN FROM BAS_MCBUYER") << false;
        QTest::newRow("Firebird FIRST") << QStringLiteral("SELECT FIRST 1 ZipNo FROM SYS_SUJ") << false;
        QTest::newRow("Firebird UPDATE OR INSERT")
            << QStringLiteral("UPDATE OR INSERT INTO SAL_JAINFO (BuyerCD, JYDate) VALUES (?, ?) MATCHING (BuyerCD, JYDate)")
            << false;
    }

    void judgesEachStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, valid);
        const QStringList errors = tsqlSyntaxErrors({sql});
        if (valid) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        } else {
            // One refused statement gives one entry, and the entry opens with the statement's own
            // text so that a report shows which one failed.
            QCOMPARE(errors.size(), 1);
            QVERIFY(errors.first().startsWith(sql));
        }
    }

    void reportsOnlyTheFailingStatementsOfABatch()
    {
        const QStringList batch{QStringLiteral("SELECT 1 AS X"), QStringLiteral("SELECT FROM"),
                                QStringLiteral("DELETE FROM SAL_IGJG WHERE BUYERCD = ?"), QStringLiteral("INSERT INTO")};
        const QStringList errors = tsqlSyntaxErrors(batch);
        // Four statements go in and two entries come out, in input order. Valid statements leave
        // no placeholder, so an index into the result is not an index into the batch.
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.at(0).startsWith(QStringLiteral("SELECT FROM\n  -> ")));
        QVERIFY(errors.at(1).startsWith(QStringLiteral("INSERT INTO\n  -> ")));
    }

    void everyStatementOfTheSqlServerFixtureParses()
    {
        QFile f(testdb::fixture(QStringLiteral("store_sqlserver.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        // Block comments go before the split, since a semicolon inside one would cut a statement
        // in two. The match is lazy because a greedy one would swallow the SQL between two
        // comments.
        text.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
        QStringList statements;
        // The split knows nothing of quotes, so the fixture must hold no semicolon inside a
        // literal.
        for (const QString& s : text.split(QLatin1Char(';')))
            if (!s.trimmed().isEmpty())
                statements << s.trimmed();
        // Guards against a hollow pass, as an empty list would give no errors either. A table
        // added to the fixture changes the 12.
        QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^CREATE TABLE"))).size(), 12);
        const QStringList errors = tsqlSyntaxErrors(statements);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TSqlCheckTest)
#include "TSqlCheckTest.moc"
