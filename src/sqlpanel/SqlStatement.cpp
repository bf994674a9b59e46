#include "sqlpanel/SqlStatement.h"

#include "core/StoreTableWords.h"
#include "sqlpanel/SqlPanelTexts.h"

#include <utility>

#include <vector>

namespace sql_text {

namespace {

struct Token
{
    QString word;  // upper case; ";" for a statement end; a quoted name keeps its quotes and case
    int depth = 0;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The words and statement ends of the text, each with its bracket depth. Comments and quoted texts
// ('it''s') are left out; a quoted name ("Order") stays in its quotes, so it is never a keyword.
std::vector<Token> tokens(const QString& sql)
{
    std::vector<Token> out;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is read as two quoted pieces side by side: same effect.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype next = end < 0 ? n : end + 1;
            if (c == QLatin1Char('"'))
                out.push_back({sql.mid(i, next - i), depth});
            i = next;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (depth > 0)
                --depth;
            ++i;
        } else if (c == QLatin1Char(';')) {
            out.push_back({QStringLiteral(";"), depth});
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            out.push_back({sql.mid(start, i - start).toUpper(), depth});
        } else {
            ++i;
        }
    }
    return out;
}

bool startsStatement(const std::vector<Token>& t, size_t i)
{
    if (i == 0)
        return true;
    const QString& before = t[i - 1].word;
    return before == QLatin1String(";") || before == QLatin1String("BEGIN") || before == QLatin1String("THEN")
        || before == QLatin1String("ELSE") || before == QLatin1String("DO");
}

// Whether the statement that starts at `i` has a WHERE of its own before it ends.
bool hasWhere(const std::vector<Token>& t, size_t i)
{
    const int depth = t[i].depth;
    for (size_t j = i + 1; j < t.size(); ++j) {
        if (t[j].depth < depth)
            return false;
        if (t[j].depth != depth)
            continue;
        if (t[j].word == QLatin1String(";"))
            return false;
        if (t[j].word == QLatin1String("WHERE"))
            return true;
    }
    return false;
}

// A name as the server takes it: a quoted one as written, a bare one in capitals.
QString nameOf(const Token& t)
{
    if (t.word.startsWith(QLatin1Char('"')))
        return t.word.mid(1, t.word.size() - (t.word.endsWith(QLatin1Char('"')) && t.word.size() > 1 ? 2 : 1));
    return t.word;
}

bool isName(const Token& t) { return t.word != QLatin1String(";"); }

// The table an UPDATE or DELETE at `i` changes, in words where the store's tables are known.
QString targetOf(const std::vector<Token>& t, size_t i)
{
    size_t at = i + 1;
    if (t[i].word == QLatin1String("DELETE") && at < t.size() && t[at].word == QLatin1String("FROM"))
        ++at;
    if (at >= t.size() || !isName(t[at]) || t[at].word == QLatin1String("SET"))
        return {};
    return store_tables::Described(nameOf(t[at]));
}

// What a DROP at `i` takes away: "테이블 상품 재고 BAS_PDSTOCK", or for ALTER TABLE T DROP C the
// part of that table.
QString droppedBy(const std::vector<Token>& t, size_t i)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"TABLE", "테이블"}, {"VIEW", "뷰"}, {"INDEX", "인덱스"}, {"PROCEDURE", "프로시저"}, {"TRIGGER", "트리거"},
        {"GENERATOR", "시퀀스"}, {"SEQUENCE", "시퀀스"}, {"DOMAIN", "도메인"}, {"FUNCTION", "함수"},
        {"EXCEPTION", "예외"}, {"PACKAGE", "패키지"}, {"ROLE", "역할"}, {"USER", "사용자"}};
    if (i + 2 < t.size())
        for (const auto& [word, text] : kinds)
            if (t[i + 1].word == QLatin1String(word) && isName(t[i + 2]))
                return QString::fromUtf8(text) + QLatin1Char(' ')
                    + (t[i + 1].word == QLatin1String("TABLE") || t[i + 1].word == QLatin1String("VIEW")
                           ? store_tables::Described(nameOf(t[i + 2]))
                           : nameOf(t[i + 2]));
    // ALTER TABLE name ... DROP part
    for (size_t j = i; j >= 2; --j) {
        if (t[j - 2].word == QLatin1String("ALTER") && t[j - 1].word == QLatin1String("TABLE") && j < t.size()) {
            QString part = i + 1 < t.size() && isName(t[i + 1]) ? nameOf(t[i + 1]) : QString();
            if (part == QLatin1String("CONSTRAINT") && i + 2 < t.size())
                part = nameOf(t[i + 2]);
            const QString table = QStringLiteral("테이블 ") + store_tables::Described(nameOf(t[j]));
            return part.isEmpty() ? table : table + QStringLiteral("의 ") + part;
        }
        if (t[j].word == QLatin1String(";"))
            break;
    }
    return {};
}

void addOnce(QStringList& list, const QString& item)
{
    if (!list.contains(item))
        list << item;
}

} // namespace

StatementShape Classify(const QString& sql)
{
    StatementShape shape;
    const std::vector<Token> t = tokens(sql);
    if (!t.empty())
        shape.returnsRows = t[0].word == QLatin1String("SELECT") || t[0].word == QLatin1String("WITH");
    bool unboundUpdate = false;
    bool unboundDelete = false;
    bool drop = false;
    QStringList updated, deleted, dropped;
    for (size_t i = 0; i < t.size(); ++i) {
        const QString& w = t[i].word;
        if (w == QLatin1String("DROP") && t[i].depth == 0) {
            drop = true;
            addOnce(dropped, droppedBy(t, i));
        } else if ((w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")) && startsStatement(t, i)) {
            // UPDATE OR INSERT finds its rows by MATCHING, not by a WHERE.
            const bool upsert = i + 1 < t.size() && t[i + 1].word == QLatin1String("OR");
            if (!upsert && !hasWhere(t, i)) {
                const bool update = w == QLatin1String("UPDATE");
                (update ? unboundUpdate : unboundDelete) = true;
                addOnce(update ? updated : deleted, targetOf(t, i));
            }
        }
    }
    // A target that could not be read (an empty entry) leaves the sentence without a name.
    const auto named = [](QStringList list) {
        list.removeAll(QString());
        return list;
    };
    if (unboundUpdate)
        shape.dangers << sqlpanel_text::updateWithoutWhere(named(updated));
    if (unboundDelete)
        shape.dangers << sqlpanel_text::deleteWithoutWhere(named(deleted));
    if (drop)
        shape.dangers << sqlpanel_text::dropsSomething(named(dropped));
    return shape;
}

} // namespace sql_text
