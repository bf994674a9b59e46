/*
 * Checks three text-only functions on literal SQL: Squeeze, which tightens blanks, Classify, which
 * reports the shape and dangers of a statement, and Tokenize, which cuts SQL into pieces. Qt Test
 * runs a slot named with the suffix _data first and then calls its partner once for each row, so
 * the rows hold the cases and the partner holds the comparison. Expected warnings are built with
 * the sqlpanel_text functions rather than written out. These tests therefore settle which warnings
 * appear, for which tables and in what order, but not their wording.
 */
#include "core/SqlLexer.h"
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
    // Outside quoted parts a run of blanks becomes one, blanks before a comma go, and a comma is
    // followed by one blank. Each row gives a text and the exact result expected.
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
        // Quoted texts and names are data: squeezing them would change what a statement writes or finds.
        QTest::newRow("comma in quoted text kept") << "WHERE N = 'x,y' , M" << "WHERE N = 'x,y', M";
        QTest::newRow("blanks in quoted text kept") << "WHERE N = 'x   y'" << "WHERE N = 'x   y'";
        // A doubled quote stays inside the text, so the blanks and the comma after it are still
        // data. Only the blanks round the comma behind the closing quote change.
        QTest::newRow("doubled quote inside kept") << "SET N = 'it''s  ,a' ,  M = 1" << "SET N = 'it''s  ,a', M = 1";
        QTest::newRow("alternative quoting kept") << "SET N = q'{a ,  b'}' ,M" << "SET N = q'{a ,  b'}', M";
        QTest::newRow("quoted name kept") << "SELECT \"A  ,B\"   FROM T" << "SELECT \"A  ,B\" FROM T";
        QTest::newRow("comma before a text") << "IN ('a','b')" << "IN ('a', 'b')";
        // A text without its closing quote runs to the end of the input, so nothing after the
        // opening quote may be squeezed.
        QTest::newRow("text left open kept") << "SET N = 'a  ,b" << "SET N = 'a  ,b";
        // No blank goes between adjacent commas, only after the last one. The next row reaches the
        // same result from "a , , b", where the blanks before each comma are removed.
        QTest::newRow("two commas side by side") << "a,,b" << "a,, b";
        QTest::newRow("two commas with blanks") << "a , , b" << "a,, b";
        // A tab does not count as a blank: the pair of tabs survives, and the comma still gets its
        // blank although a tab already follows it.
        QTest::newRow("tabs kept") << "a\t\tb ,\tc" << "a\t\tb, \tc";
        // A line break does not count as a blank either, so the comma gets one before the break.
        // The indentation of two blanks shrinks to one, and both \n and \r\n stay as they are.
        QTest::newRow("line breaks kept") << "SELECT a,\n  b\r\nFROM t" << "SELECT a, \n b\r\nFROM t";
        // Leading blanks are squeezed like any other run, not trimmed, so twelve become one.
        QTest::newRow("leading run keeps one") << blanks(12) + "SELECT 1" << " SELECT 1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one blank stays") << "SELECT 1 FROM T" << "SELECT 1 FROM T";
    }

    void squeeze()
    {
        // QFETCH looks a column up by this variable name and type, so both must match the
        // addColumn calls in the _data slot.
        QFETCH(QString, text);
        QFETCH(QString, squeezed);
        QCOMPARE(sql_text::Squeeze(text), squeezed);
    }

    // Whatever the length of a run, the cascade leaves one blank.
    void everyRunLengthEndsAsOneBlank()
    {
        // Starts at 1 because with no blank there is nothing to reduce and "xy" would stay "xy".
        // The failure message carries n, which tells at which length the result went wrong.
        for (int n = 1; n <= 400; ++n) {
            const QString result = sql_text::Squeeze(QStringLiteral("x") + QString(n, QLatin1Char(' ')) + QStringLiteral("y"));
            QVERIFY2(result == QLatin1String("x y"), qPrintable(QString::number(n)));
        }
    }

    // Each row gives a statement, whether it returns rows, and the complete list of warnings. The
    // list is compared in order, so a row with two warnings also fixes which one comes first.
    void classify_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("returnsRows");
        QTest::addColumn<QStringList>("dangers");

        const QStringList none;
        // The whole table list goes into a single message. Several tables hit by the same kind of
        // statement therefore give one entry in the result, not one for each table.
        const auto update = [](const QStringList& tables) { return QStringList{sqlpanel_text::updateWithoutWhere(tables)}; };
        const auto remove = [](const QStringList& tables) { return QStringList{sqlpanel_text::deleteWithoutWhere(tables)}; };
        const auto drop = [](const QString& what) { return QStringList{sqlpanel_text::dropsSomething({what})}; };
        const QStringList t{"T"};
        const QStringList alter{sqlpanel_text::altersStructure()};
        const QStringList recreate{sqlpanel_text::recreates()};
        const QStringList dynamic{sqlpanel_text::dynamicStatement()};
        const QStringList open{sqlpanel_text::leftOpen()};

        QTest::newRow("select") << "select * from BAS_PDSTOCK" << true << none;
        QTest::newRow("select after comment") << "/* stock */ SELECT 1 FROM RDB$DATABASE" << true << none;
        QTest::newRow("with select") << "WITH s AS (SELECT 1 x FROM RDB$DATABASE) SELECT x FROM s" << true << none;
        QTest::newRow("update with where") << "UPDATE T SET A = 1 WHERE B = 2" << false << none;
        QTest::newRow("update without where") << "update t set A = 1" << false << update(t);
        // The WHERE inside the brackets belongs to the inner SELECT. The outer UPDATE still
        // touches every row of T, so it must be reported.
        QTest::newRow("where only in a subquery") << "UPDATE T SET A = (SELECT MAX(X) FROM Y WHERE Y.K = T.K)" << false << update(t);
        QTest::newRow("where only in a text") << "UPDATE T SET A = 'WHERE'" << false << update(t);
        QTest::newRow("where only in a comment") << "UPDATE T SET A = 1 -- WHERE B = 2" << false << update(t);
        QTest::newRow("where only in a quoted name") << "UPDATE T SET \"WHERE\" = 1" << false << update(t);
        // An unquoted name is folded to upper case, and this table also gets its Korean
        // description in front of the name. T in the rows above has no description and appears
        // alone.
        QTest::newRow("store table in words") << "update bas_pdstock set CURRSTQTY = 0" << false
                                             << update({QString::fromUtf8("상품 재고 BAS_PDSTOCK")});
        // A quoted identifier is case-sensitive in Firebird, so it is reported as written instead
        // of being folded to STOCK.
        QTest::newRow("quoted table keeps its case") << "UPDATE \"Stock\" SET A = 1" << false << update({"Stock"});
        QTest::newRow("delete without where") << "DELETE FROM T" << false << remove(t);
        QTest::newRow("delete of a store table") << "DELETE FROM BAS_PRODDETAIL" << false
                                                << remove({QString::fromUtf8("상품 상세(바코드·가격) BAS_PRODDETAIL")});
        QTest::newRow("delete with where") << "delete from T where K = '12'" << false << none;
        QTest::newRow("drop table") << "DROP TABLE T" << false << drop(QString::fromUtf8("테이블 T"));
        QTest::newRow("drop store table") << "drop table BAS_PDSTOCK" << false
                                         << drop(QString::fromUtf8("테이블 상품 재고 BAS_PDSTOCK"));
        // One statement gives two warnings here, the structure change first and then the dropped
        // column with its table.
        QTest::newRow("alter table drop column") << "ALTER TABLE T DROP C" << false << (alter + drop(QString::fromUtf8("테이블 T의 C")));
        // DROP_DATE is a single word, so a search for the letters DROP alone would raise a false
        // warning.
        QTest::newRow("drop inside a name") << "UPDATE T SET DROP_DATE = NULL WHERE K = 1" << false << none;
        QTest::newRow("drop inside a text") << "INSERT INTO T (N) VALUES ('DROP TABLE X')" << false << none;
        QTest::newRow("insert") << "INSERT INTO T (A) VALUES (1)" << false << none;
        // UPDATE OR INSERT picks its row through MATCHING or the primary key and has no WHERE
        // clause, so the missing WHERE is no danger here.
        QTest::newRow("update or insert") << "UPDATE OR INSERT INTO T (K, A) VALUES (1, 2) MATCHING (K)" << false << none;
        QTest::newRow("delete in a block") << "EXECUTE BLOCK AS BEGIN DELETE FROM T; END" << false << remove(t);
        QTest::newRow("guarded delete in a block") << "EXECUTE BLOCK AS BEGIN DELETE FROM T WHERE K = 1; END" << false << none;
        // The semicolon ends the UPDATE. If the search for WHERE ran on into the DELETE, the
        // unguarded UPDATE of T would go unnoticed.
        QTest::newRow("where of the next statement does not count")
            << "EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; DELETE FROM U WHERE K = 1; END" << false << update(t);
        // UPDATE names a privilege here, not a statement. The rows for trigger events, foreign key
        // actions and SELECT ... FOR UPDATE guard against the same confusion.
        QTest::newRow("grant update") << "GRANT UPDATE ON T TO PUBLIC" << false << none;
        // Different kinds of statement give separate warnings, update before delete, while the
        // next row joins two deletes into one warning naming T and U.
        QTest::newRow("both") << "EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; DELETE FROM U; END" << false << (update(t) + remove({"U"}));
        QTest::newRow("two tables, one line") << "EXECUTE BLOCK AS BEGIN DELETE FROM T; DELETE FROM U; END" << false
                                             << remove({"T", "U"});
        QTest::newRow("empty") << "" << false << none;

        // Firebird's quoting forms hide nothing and invent nothing.
        QTest::newRow("where in q-string braces") << "UPDATE T SET A = q'{ ' WHERE '}'" << false << update(t);
        // A bracket as delimiter is closed by its counterpart, while another character such as !
        // closes itself. Each text holds a quote before WHERE, so a reader that ended at the first
        // quote would take that WHERE for a real one.
        QTest::newRow("where in q-string, each delimiter pair")
            << "UPDATE T SET A = q'( ' WHERE ')' || q'[ ' WHERE ']' || q'< ' WHERE '>' || Q'! ' WHERE '!'" << false << update(t);
        QTest::newRow("doubled quote does not end a text") << "UPDATE T SET A = 'it'' WHERE x'" << false << update(t);
        QTest::newRow("where in a block comment") << "DELETE FROM T /* WHERE K = 1 */" << false << remove(t);
        // A line comment ends at the line break, so this WHERE is live, unlike the one in the
        // block comment above.
        QTest::newRow("where after a line comment counts") << "DELETE FROM T -- all?\nWHERE K = 1" << false << none;
        // The apostrophe in the comment must not open a text, or the WHERE on the next line would
        // be swallowed and the DELETE reported.
        QTest::newRow("quote inside a comment") << "DELETE FROM T -- it's\nWHERE K = 1" << false << none;
        QTest::newRow("delete inside q-string is text") << "INSERT INTO T (N) VALUES (q'{DELETE FROM T}')" << false << none;
        // The open text takes in the WHERE, so the UPDATE counts as unguarded too. The warning
        // about the open text comes first.
        QTest::newRow("text left open") << "UPDATE T SET A = 'x WHERE K = 1" << false << (open + update(t));
        QTest::newRow("comment left open") << "SELECT 1 FROM T /* WHERE" << true << open;
        // Blocks and dynamic statements.
        QTest::newRow("execute statement with update")
            << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'UPDATE T SET A = 1'; END" << false << (dynamic + update(t));
        QTest::newRow("execute statement in brackets, q-string")
            << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT (q'{delete from t}'); END" << false << (dynamic + remove(t));
        // The inner statement must be read with its doubled quotes turned back into single ones.
        // It then has a real WHERE, and only the warning about the dynamic statement remains.
        QTest::newRow("execute statement, doubled quotes inside")
            << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'UPDATE T SET N = ''x'' WHERE K = 1'; END" << false << dynamic;
        // The statement is put together from a variable and a fragment, so its table cannot be
        // read from the text. Only the general warning about dynamic statements is expected.
        QTest::newRow("execute statement built at run time")
            << "EXECUTE BLOCK AS DECLARE S VARCHAR(99) = 'UPD'; BEGIN EXECUTE STATEMENT S || 'ATE T SET A = 1'; END" << false << dynamic;
        QTest::newRow("execute procedure") << "EXECUTE PROCEDURE P_CLEAN" << false << QStringList{sqlpanel_text::procedureCall()};
        // A statement may also begin after THEN, or after DO as in the next row, not just after
        // BEGIN or a semicolon.
        QTest::newRow("update after then") << "EXECUTE BLOCK AS BEGIN IF (1 = 1) THEN UPDATE T SET A = 1; END" << false << update(t);
        QTest::newRow("update in a for loop")
            << "EXECUTE BLOCK AS DECLARE K INT; BEGIN FOR SELECT K FROM U INTO :K DO DELETE FROM T; END" << false << remove(t);
        // The END here closes the CASE, not the UPDATE, so the WHERE behind it still counts.
        QTest::newRow("case in the set, where after it")
            << "UPDATE T SET A = CASE WHEN B = 1 THEN 2 ELSE 3 END WHERE K = 1" << false << none;
        QTest::newRow("case in the set, no where") << "UPDATE T SET A = CASE WHEN B = 1 THEN 2 ELSE 3 END" << false << update(t);
        // The label puts UPDATE where no statement start is recognised. The result is a warning
        // that the word could not be placed, even though this UPDATE has a WHERE.
        QTest::newRow("update where the reader cannot place it") << "EXECUTE BLOCK AS BEGIN L1: UPDATE T SET A = 1 WHERE K = 1; END"
                                                                 << false << QStringList{sqlpanel_text::cannotPlace("UPDATE")};
        QTest::newRow("merge") << "MERGE INTO T USING U ON T.K = U.K WHEN MATCHED THEN DELETE" << false
                               << QStringList{sqlpanel_text::mergeChanges()};
        // The branches decide: this MERGE only adds rows and gives no warning, while the one above
        // can delete existing rows.
        QTest::newRow("merge that only inserts") << "MERGE INTO T USING U ON T.K = U.K WHEN NOT MATCHED THEN INSERT VALUES (U.K)" << false << none;
        // Structure.
        QTest::newRow("recreate table") << "RECREATE TABLE T (A INTEGER)" << false << recreate;
        // CREATE OR ALTER may replace something that exists, so it counts as a structure change.
        // The plain CREATE TABLE further down gives no warning.
        QTest::newRow("create or alter") << "CREATE OR ALTER VIEW V AS SELECT 1 X FROM RDB$DATABASE" << false << alter;
        QTest::newRow("alter column type") << "alter table T alter column A type bigint" << false << alter;
        QTest::newRow("drop in lower case in a block") << "execute block as begin execute statement 'drop table t'; end" << false
                                                      << (dynamic + drop(QString::fromUtf8("테이블 T")));
        QTest::newRow("set generator") << "SET GENERATOR G TO 0" << false << QStringList{sqlpanel_text::setsGenerator()};
        QTest::newRow("create table") << "CREATE TABLE T2 (A INTEGER)" << false << none;
        QTest::newRow("trigger events") << "CREATE TRIGGER TR FOR T AFTER INSERT OR UPDATE OR DELETE AS BEGIN END" << false << none;
        QTest::newRow("foreign key actions") << "CREATE TABLE C (K INT REFERENCES T (K) ON DELETE CASCADE ON UPDATE CASCADE)" << false << none;
        // FOR UPDATE locks the selected rows but the statement is still a query, so rows are
        // expected and no warning.
        QTest::newRow("select for update") << "SELECT A FROM T FOR UPDATE WITH LOCK" << true << none;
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

    // What the server is told about besides the dangers: DDL, whether the row count means anything,
    // and the "?" markers that would need values.
    void shapeBeyondDangers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("structure");
        QTest::addColumn<bool>("countKnown");
        QTest::addColumn<int>("parameters");
        QTest::newRow("marker in a line comment") << "SELECT 1 FROM RDB$DATABASE -- why?" << false << true << 0;
        QTest::newRow("markers in texts, names, comments")
            << "SELECT '?', q'{?}', \"A?\" /* ? */ FROM RDB$DATABASE" << false << true << 0;
        // Two markers count, and the third lies in the comment. The rows above expect zero for
        // question marks inside texts, quoted names and comments.
        QTest::newRow("real markers") << "UPDATE T SET A = ? WHERE K = ? -- ?" << false << true << 2;
        QTest::newRow("recreate") << "RECREATE TABLE T (A INTEGER)" << true << true << 0;
        QTest::newRow("grant") << "GRANT SELECT ON T TO PUBLIC" << true << true << 0;
        // The UPDATE runs inside the block, so the count reported for the block says nothing
        // reliable, and rowCountKnown must be false. The same UPDATE on its own, in the next row,
        // has a known count.
        QTest::newRow("execute block") << "EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1 WHERE K = 2; END" << false << false << 0;
        QTest::newRow("update") << "UPDATE T SET A = 1 WHERE K = 2" << false << true << 0;
    }

    void shapeBeyondDangers()
    {
        QFETCH(QString, sql);
        QFETCH(bool, structure);
        QFETCH(bool, countKnown);
        QFETCH(int, parameters);
        const sql_text::StatementShape shape = sql_text::Classify(sql);
        QCOMPARE(shape.changesStructure, structure);
        QCOMPARE(shape.rowCountKnown, countKnown);
        QCOMPARE(shape.parameters, parameters);
    }

    // EXECUTE STATEMENT texts nest without bound in q-strings; the reader stops at a depth of its own.
    void deeplyNestedStatementTextsAreNotFollowed()
    {
        // Each pass wraps the whole text so far in one more EXECUTE STATEMENT, 5000 in all.
        // Following every level could exhaust the stack if the reader recurses, so it must give up
        // and say so.
        QString sql = QStringLiteral("DELETE FROM T");
        for (int i = 0; i < 5000; ++i)
            sql = QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT q'{%1}'; END").arg(sql);
        // Only the presence of these two warnings is checked, so others may stand beside them.
        const QStringList dangers = sql_text::Classify(sql).dangers;
        QVERIFY(dangers.contains(sqlpanel_text::nestedTooDeep()));
        QVERIFY(dangers.contains(sqlpanel_text::dynamicStatement()));
    }

    // The pieces as Firebird's parser cuts them.
    void tokens_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("pieces");  // kind letter and text of each piece but blanks
        QTest::newRow("texts") << "'a''b' 'c'" << QStringList{"T'a''b'", "T'c'"};
        // The text ends only where the closing delimiter is directly followed by a quote. In
        // q'{a'}b}' neither the quote after a nor the brace before b ends it.
        QTest::newRow("q-strings") << "q'{a'}b}' Q'<x>' q'!y!'" << QStringList{"Q" "q'{a'}b}'", "QQ'<x>'", "Qq'!y!'"};
        // Directly after a letter the q belongs to the word, so an ordinary text follows. After a
        // number, as in the next row, it does start a q-string.
        QTest::newRow("q inside a word is a word") << "aq'x'" << QStringList{"Waq", "T'x'"};
        QTest::newRow("number then q-string") << "1q'!a!'" << QStringList{"W1", "Qq'!a!'"};
        // The x after the quote is the delimiter, so the end would have to be x'. Only a quote
        // follows, which leaves the text open; the trailing ! in the expected piece marks that.
        QTest::newRow("q-string needs its delimiter twice") << "q'x'" << QStringList{"Qq'x'!"};
        QTest::newRow("names") << "\"a\"\"b\" x" << QStringList{"N\"a\"\"b\"", "Wx"};
        QTest::newRow("comments") << "a--b'c\n/*d'*/e" << QStringList{"Wa", "C--b'c", "C/*d'*/", "We"};
        QTest::newRow("markers and symbols") << "?:x(?)" << QStringList{"P?", "S:", "Wx", "S(", "P?", "S)"};
        QTest::newRow("left open") << "'abc" << QStringList{"T'abc!"};
        QTest::newRow("q-string left open") << "q'{abc}" << QStringList{"Qq'{abc}!"};
        QTest::newRow("korean word") << "가나 ,1.5e3" << QStringList{"W가나", "S,", "W1.5e3"};
    }

    void tokens()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, pieces);
        QStringList got;
        qsizetype covered = 0;
        // Each token must begin where the previous one ended, so the tokens cover the input
        // without gap or overlap. Blanks are left out of the compared list but still take part in
        // this check.
        for (const sql_lex::Token& t : sql_lex::Tokenize(sql)) {
            QCOMPARE(t.begin, covered);
            covered = t.end;
            if (t.kind == sql_lex::Kind::Blank)
                continue;
            // Indexed by the numeric value of the kind, so the letters must stay in the order of
            // the Kind enum. The two kinds of comment share the letter C.
            static const char letters[] = "BCCTQNWPS";
            got << QLatin1Char(letters[int(t.kind)]) + sql.mid(t.begin, t.end - t.begin) + (t.unterminated ? "!" : "");
        }
        // Catches a tokenizer that stops early: the last token has to end at the end of the input.
        QCOMPARE(covered, sql.size());
        QCOMPARE(got, pieces);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SqlTextTest)
#include "SqlTextTest.moc"
