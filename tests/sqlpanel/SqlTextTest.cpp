#include "sqlpanel/SqlPanelTexts.h"
#include "sqlpanel/SqlSqueeze.h"
#include "sqlpanel/SqlStatement.h"

#include <QTest>

// The tidier's text rules without a database: the spacing squeeze and what a statement does before
// it runs.
class SqlTextTest : public QObject
{
    Q_OBJECT

private slots:
    void squeeze_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("squeezed");

        const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
        QTest::newRow("comma with blanks around") << "a , b" << "a, b";
        QTest::newRow("comma with many blanks around") << "a    ,     b" << "a, b";
        QTest::newRow("comma without blank after") << "a,b" << "a, b";
        QTest::newRow("comma with one blank after") << "a, b" << "a, b";
        QTest::newRow("run of 9") << "a" + blanks(9) + "b" << "a b";
        QTest::newRow("run of 60") << "a" + blanks(60) + "b" << "a b";
        QTest::newRow("run of 27") << "a" + blanks(27) + "b" << "a b";
        QTest::newRow("comma in quoted text") << "WHERE N = 'x,y'" << "WHERE N = 'x, y'";
        QTest::newRow("blanks in quoted text") << "WHERE N = 'x   y'" << "WHERE N = 'x y'";
        QTest::newRow("two commas side by side") << "a,,b" << "a,, b";
        QTest::newRow("two commas with blanks") << "a , , b" << "a,, b";
        QTest::newRow("tabs kept") << "a\t\tb ,\tc" << "a\t\tb, \tc";
        QTest::newRow("line breaks kept") << "SELECT a,\n  b\r\nFROM t" << "SELECT a, \n b\r\nFROM t";
        QTest::newRow("leading run keeps one") << blanks(12) + "SELECT 1" << " SELECT 1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one blank stays") << "SELECT 1 FROM T" << "SELECT 1 FROM T";
    }

    void squeeze()
    {
        QFETCH(QString, text);
        QFETCH(QString, squeezed);
        QCOMPARE(sql_text::Squeeze(text), squeezed);
    }

    // Whatever the length of a run, the cascade leaves one blank.
    void everyRunLengthEndsAsOneBlank()
    {
        for (int n = 1; n <= 400; ++n) {
            const QString result = sql_text::Squeeze(QStringLiteral("x") + QString(n, QLatin1Char(' ')) + QStringLiteral("y"));
            QVERIFY2(result == QLatin1String("x y"), qPrintable(QString::number(n)));
        }
    }

    void classify_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("returnsRows");
        QTest::addColumn<QStringList>("dangers");

        const QStringList none;
        const auto update = [](const QStringList& tables) { return QStringList{sqlpanel_text::updateWithoutWhere(tables)}; };
        const auto remove = [](const QStringList& tables) { return QStringList{sqlpanel_text::deleteWithoutWhere(tables)}; };
        const auto drop = [](const QString& what) { return QStringList{sqlpanel_text::dropsSomething({what})}; };
        const QStringList t{"T"};

        QTest::newRow("select") << "select * from BAS_PDSTOCK" << true << none;
        QTest::newRow("select after comment") << "/* stock */ SELECT 1 FROM RDB$DATABASE" << true << none;
        QTest::newRow("with select") << "WITH s AS (SELECT 1 x FROM RDB$DATABASE) SELECT x FROM s" << true << none;
        QTest::newRow("update with where") << "UPDATE T SET A = 1 WHERE B = 2" << false << none;
        QTest::newRow("update without where") << "update t set A = 1" << false << update(t);
        QTest::newRow("where only in a subquery") << "UPDATE T SET A = (SELECT MAX(X) FROM Y WHERE Y.K = T.K)" << false << update(t);
        QTest::newRow("where only in a text") << "UPDATE T SET A = 'WHERE'" << false << update(t);
        QTest::newRow("where only in a comment") << "UPDATE T SET A = 1 -- WHERE B = 2" << false << update(t);
        QTest::newRow("where only in a quoted name") << "UPDATE T SET \"WHERE\" = 1" << false << update(t);
        QTest::newRow("store table in words") << "update bas_pdstock set CURRSTQTY = 0" << false
                                             << update({QString::fromUtf8("상품 재고 BAS_PDSTOCK")});
        QTest::newRow("quoted table keeps its case") << "UPDATE \"Stock\" SET A = 1" << false << update({"Stock"});
        QTest::newRow("delete without where") << "DELETE FROM T" << false << remove(t);
        QTest::newRow("delete of a store table") << "DELETE FROM BAS_PRODDETAIL" << false
                                                << remove({QString::fromUtf8("상품 상세(바코드·가격) BAS_PRODDETAIL")});
        QTest::newRow("delete with where") << "delete from T where K = '12'" << false << none;
        QTest::newRow("drop table") << "DROP TABLE T" << false << drop(QString::fromUtf8("테이블 T"));
        QTest::newRow("drop store table") << "drop table BAS_PDSTOCK" << false
                                         << drop(QString::fromUtf8("테이블 상품 재고 BAS_PDSTOCK"));
        QTest::newRow("alter table drop column") << "ALTER TABLE T DROP C" << false << drop(QString::fromUtf8("테이블 T의 C"));
        QTest::newRow("drop inside a name") << "UPDATE T SET DROP_DATE = NULL WHERE K = 1" << false << none;
        QTest::newRow("drop inside a text") << "INSERT INTO T (N) VALUES ('DROP TABLE X')" << false << none;
        QTest::newRow("insert") << "INSERT INTO T (A) VALUES (1)" << false << none;
        QTest::newRow("update or insert") << "UPDATE OR INSERT INTO T (K, A) VALUES (1, 2) MATCHING (K)" << false << none;
        QTest::newRow("delete in a block") << "EXECUTE BLOCK AS BEGIN DELETE FROM T; END" << false << remove(t);
        QTest::newRow("guarded delete in a block") << "EXECUTE BLOCK AS BEGIN DELETE FROM T WHERE K = 1; END" << false << none;
        QTest::newRow("where of the next statement does not count")
            << "EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; DELETE FROM U WHERE K = 1; END" << false << update(t);
        QTest::newRow("grant update") << "GRANT UPDATE ON T TO PUBLIC" << false << none;
        QTest::newRow("both") << "EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; DELETE FROM U; END" << false << (update(t) + remove({"U"}));
        QTest::newRow("two tables, one line") << "EXECUTE BLOCK AS BEGIN DELETE FROM T; DELETE FROM U; END" << false
                                             << remove({"T", "U"});
        QTest::newRow("empty") << "" << false << none;
    }

    void classify()
    {
        QFETCH(QString, sql);
        QFETCH(bool, returnsRows);
        QFETCH(QStringList, dangers);
        const sql_text::StatementShape shape = sql_text::Classify(sql);
        QCOMPARE(shape.returnsRows, returnsRows);
        QCOMPARE(shape.dangers, dangers);
    }
};

QTEST_GUILESS_MAIN(SqlTextTest)
#include "SqlTextTest.moc"
