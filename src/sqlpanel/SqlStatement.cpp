#include "sqlpanel/SqlStatement.h"

#include "core/SqlLexer.h"
#include "core/StoreTableWords.h"
#include "sqlpanel/SqlPanelTexts.h"

#include <utility>
#include <vector>

namespace sql_text {

namespace {

using sql_lex::Kind;

// How deep EXECUTE STATEMENT texts are read inside one another; deeper ones are not judged (and
// asked about), so that no text, however built, makes the reader recurse without bound.
constexpr int kMaxNesting = 8;

// A piece that counts: comments and blanks left out.
struct Piece
{
    Kind kind;
    QString word;       // upper case for a word, the character for a symbol, empty for a quoted piece
    int depth = 0;      // brackets open around it
    int caseDepth = 0;  // CASE ... END open around it (CASE and its END included)
    sql_lex::Token token;
};

bool isOneOf(const QString& w, std::initializer_list<const char*> words)
{
    for (const char* candidate : words)
        if (w == QLatin1String(candidate))
            return true;
    return false;
}

void addDanger(QStringList& dangers, const QString& text)
{
    if (!dangers.contains(text))
        dangers << text;
}

class Judge
{
public:
    Judge(const QString& sql, int nesting) : m_sql(sql), m_nesting(nesting) { read(); }

    StatementShape judge()
    {
        StatementShape shape;
        shape.parameters = m_parameters;
        if (m_unterminated)
            addDanger(shape.dangers, sqlpanel_text::leftOpen());
        if (m_p.empty())
            return shape;
        const QString& first = m_p[0].word;
        shape.returnsRows = isOneOf(first, {"SELECT", "WITH"});
        shape.changesStructure = isOneOf(first, {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "COMMENT", "GRANT", "REVOKE"})
            || (first == QLatin1String("SET") && m_p.size() > 1 && isOneOf(m_p[1].word, {"GENERATOR", "STATISTICS"}));

        QString statementFirst;
        size_t mergeEnd = 0;  // pieces before this belong to a MERGE already judged
        // What an UPDATE or DELETE without WHERE and a DROP touch, named once each after the loop.
        bool unboundUpdate = false, unboundDelete = false, drop = false;
        QStringList updated, deleted, dropped;
        for (size_t i = 0; i < m_p.size(); ++i) {
            const Piece& p = m_p[i];
            if (p.kind != Kind::Word)
                continue;
            const QString& w = p.word;
            const bool starts = startsStatement(i);
            if (starts)
                statementFirst = w;
            if (w == QLatin1String("DROP")) {
                drop = true;
                addName(dropped, droppedBy(i));
            } else if (w == QLatin1String("RECREATE")) {
                addDanger(shape.dangers, sqlpanel_text::recreates());
            } else if (w == QLatin1String("ALTER")) {
                addDanger(shape.dangers, sqlpanel_text::altersStructure());
            } else if (w == QLatin1String("GENERATOR") && i > 0 && m_p[i - 1].word == QLatin1String("SET")) {
                addDanger(shape.dangers, sqlpanel_text::setsGenerator());
            } else if (w == QLatin1String("EXECUTE") && i + 1 < m_p.size()) {
                const QString& next = m_p[i + 1].word;
                if (next == QLatin1String("STATEMENT")) {
                    shape.rowCountKnown = false;
                    addDanger(shape.dangers, sqlpanel_text::dynamicStatement());
                    judgeStatementText(i + 2, shape.dangers);
                } else if (next == QLatin1String("PROCEDURE")) {
                    shape.rowCountKnown = false;
                    addDanger(shape.dangers, sqlpanel_text::procedureCall());
                } else if (next == QLatin1String("BLOCK")) {
                    shape.rowCountKnown = false;
                }
            } else if (w == QLatin1String("MERGE") && starts) {
                mergeEnd = statementEnd(i);
                for (size_t j = i + 1; j < mergeEnd; ++j)
                    if (isOneOf(m_p[j].word, {"UPDATE", "DELETE"}))
                        addDanger(shape.dangers, sqlpanel_text::mergeChanges());
            } else if (isOneOf(w, {"UPDATE", "DELETE"}) && i >= mergeEnd) {
                const bool update = w == QLatin1String("UPDATE");
                if (starts) {
                    // UPDATE OR INSERT finds its rows by MATCHING, not by a WHERE.
                    const bool upsert = update && i + 1 < m_p.size() && m_p[i + 1].word == QLatin1String("OR");
                    if (!upsert && !hasWhere(i)) {
                        (update ? unboundUpdate : unboundDelete) = true;
                        addName(update ? updated : deleted, targetOf(i));
                    }
                } else if (isOneOf(statementFirst, {"GRANT", "REVOKE"})
                           || (i > 0 && isOneOf(m_p[i - 1].word, {"FOR", "ON", "BEFORE", "AFTER", "OR"}))) {
                    // A privilege, SELECT ... FOR UPDATE, ON DELETE CASCADE, a trigger's events: nothing
                    // is changed by the word itself.
                } else {
                    addDanger(shape.dangers, sqlpanel_text::cannotPlace(w));
                }
            }
        }
        if (unboundUpdate)
            addDanger(shape.dangers, sqlpanel_text::updateWithoutWhere(updated));
        if (unboundDelete)
            addDanger(shape.dangers, sqlpanel_text::deleteWithoutWhere(deleted));
        if (drop)
            addDanger(shape.dangers, sqlpanel_text::dropsSomething(dropped));
        return shape;
    }

private:
    void read()
    {
        int depth = 0;
        int caseDepth = 0;
        for (const sql_lex::Token& t : sql_lex::Tokenize(m_sql)) {
            if (t.unterminated)
                m_unterminated = true;
            if (t.kind == Kind::Blank || sql_lex::IsComment(t.kind))
                continue;
            Piece p{t.kind, {}, depth, caseDepth, t};
            if (t.kind == Kind::Parameter) {
                ++m_parameters;
            } else if (t.kind == Kind::Word) {
                p.word = m_sql.mid(t.begin, t.end - t.begin).toUpper();
                if (p.word == QLatin1String("CASE")) {
                    p.caseDepth = ++caseDepth;
                } else if (p.word == QLatin1String("END") && caseDepth > 0) {
                    --caseDepth;
                }
            } else if (t.kind == Kind::Symbol) {
                p.word = m_sql.mid(t.begin, 1);
                if (p.word == QLatin1String("(")) {
                    ++depth;
                } else if (p.word == QLatin1String(")") && depth > 0) {
                    p.depth = --depth;
                }
            }
            m_p.push_back(std::move(p));
        }
    }

    static void addName(QStringList& names, const QString& name)
    {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }

    bool isName(size_t i) const
    {
        return i < m_p.size() && (m_p[i].kind == Kind::Word || m_p[i].kind == Kind::QuotedName);
    }

    // A name as the server takes it: a quoted one as written (its doubled quotes made one), a bare
    // one in capitals.
    QString nameAt(size_t i) const
    {
        const Piece& p = m_p[i];
        if (p.kind == Kind::QuotedName)
            return m_sql.mid(p.token.begin + 1, p.token.end - p.token.begin - (p.token.unterminated ? 1 : 2))
                .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return p.word;
    }

    // The table an UPDATE or DELETE at `i` changes, in words where the store's tables are known.
    QString targetOf(size_t i) const
    {
        size_t at = i + 1;
        if (m_p[i].word == QLatin1String("DELETE") && at < m_p.size() && m_p[at].word == QLatin1String("FROM"))
            ++at;
        if (!isName(at) || m_p[at].word == QLatin1String("SET"))
            return {};
        return store_tables::Described(nameAt(at));
    }

    // What a DROP at `i` takes away: "테이블 상품 재고 BAS_PDSTOCK", or for ALTER TABLE T DROP C that
    // part of the table.
    QString droppedBy(size_t i) const
    {
        static const std::pair<const char*, const char*> kinds[] = {
            {"TABLE", "테이블"}, {"VIEW", "뷰"}, {"INDEX", "인덱스"}, {"PROCEDURE", "프로시저"}, {"TRIGGER", "트리거"},
            {"GENERATOR", "시퀀스"}, {"SEQUENCE", "시퀀스"}, {"DOMAIN", "도메인"}, {"FUNCTION", "함수"},
            {"EXCEPTION", "예외"}, {"PACKAGE", "패키지"}, {"ROLE", "역할"}, {"USER", "사용자"}};
        if (i + 2 < m_p.size() && isName(i + 2))
            for (const auto& [word, text] : kinds)
                if (m_p[i + 1].word == QLatin1String(word)) {
                    const bool table = m_p[i + 1].word == QLatin1String("TABLE") || m_p[i + 1].word == QLatin1String("VIEW");
                    return QString::fromUtf8(text) + QLatin1Char(' ') + (table ? store_tables::Described(nameAt(i + 2)) : nameAt(i + 2));
                }
        // ALTER TABLE name ... DROP part
        for (size_t j = i; j >= 2; --j) {
            if (m_p[j].word == QLatin1String(";"))
                break;
            if (m_p[j - 2].word == QLatin1String("ALTER") && m_p[j - 1].word == QLatin1String("TABLE") && isName(j)) {
                QString part = isName(i + 1) ? nameAt(i + 1) : QString();
                if (part == QLatin1String("CONSTRAINT") && isName(i + 2))
                    part = nameAt(i + 2);
                const QString table = QStringLiteral("테이블 ") + store_tables::Described(nameAt(j));
                return part.isEmpty() ? table : table + QStringLiteral("의 ") + part;
            }
        }
        return {};
    }

    bool startsStatement(size_t i) const
    {
        if (i == 0)
            return true;
        const Piece& before = m_p[i - 1];
        if (before.word == QLatin1String(";") || before.word == QLatin1String("BEGIN"))
            return true;
        // THEN and ELSE of a CASE expression start nothing.
        return isOneOf(before.word, {"THEN", "ELSE", "DO"}) && before.caseDepth == 0;
    }

    // The first piece after the statement that starts at `i`.
    size_t statementEnd(size_t i) const
    {
        const int depth = m_p[i].depth;
        for (size_t j = i + 1; j < m_p.size(); ++j) {
            if (m_p[j].depth < depth || (m_p[j].depth == depth && m_p[j].word == QLatin1String(";")))
                return j;
        }
        return m_p.size();
    }

    // Whether the statement that starts at `i` has a WHERE of its own before it ends. Words that
    // begin or end a block end it too, whatever the server would make of a missing ";".
    bool hasWhere(size_t i) const
    {
        const int depth = m_p[i].depth;
        const int caseDepth = m_p[i].caseDepth;
        for (size_t j = i + 1; j < m_p.size(); ++j) {
            const Piece& p = m_p[j];
            if (p.depth < depth)
                return false;
            if (p.depth != depth || p.caseDepth > caseDepth)
                continue;
            if (p.word == QLatin1String("WHERE"))
                return true;
            if (isOneOf(p.word, {";", "BEGIN", "END", "THEN", "ELSE", "DO"}))
                return false;
        }
        return false;
    }

    // EXECUTE STATEMENT 'text' (or ('text')): the text is a statement too. Built any other way, it
    // cannot be read before it runs (the danger is already on the list).
    void judgeStatementText(size_t i, QStringList& dangers) const
    {
        while (i < m_p.size() && m_p[i].word == QLatin1String("("))
            ++i;
        if (i >= m_p.size() || (m_p[i].kind != Kind::Text && m_p[i].kind != Kind::AltText))
            return;
        if (m_nesting + 1 > kMaxNesting) {
            addDanger(dangers, sqlpanel_text::nestedTooDeep());
            return;
        }
        const StatementShape inner = Judge(sql_lex::TextValue(m_sql, m_p[i].token), m_nesting + 1).judge();
        for (const QString& d : inner.dangers)
            addDanger(dangers, d);
    }

    const QString m_sql;
    int m_nesting;
    std::vector<Piece> m_p;
    int m_parameters = 0;
    bool m_unterminated = false;
};

} // namespace

StatementShape Classify(const QString& sql) { return Judge(sql, 0).judge(); }

} // namespace sql_text
