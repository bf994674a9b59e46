#include "sqlpanel/SqlStatement.h"

#include "sqlpanel/SqlPanelTexts.h"

#include <vector>

namespace sql_text {

namespace {

struct Token
{
    QString word;  // upper case; ";" for a statement end
    int depth = 0;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The words and statement ends of the text, each with its bracket depth. Comments, quoted texts
// ('it''s') and quoted names ("Order") are left out: nothing in them is a keyword.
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
            i = end < 0 ? n : end + 1;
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
    for (size_t i = 0; i < t.size(); ++i) {
        const QString& w = t[i].word;
        if (w == QLatin1String("DROP") && t[i].depth == 0) {
            drop = true;
        } else if ((w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")) && startsStatement(t, i)) {
            // UPDATE OR INSERT finds its rows by MATCHING, not by a WHERE.
            const bool upsert = i + 1 < t.size() && t[i + 1].word == QLatin1String("OR");
            if (!upsert && !hasWhere(t, i))
                (w == QLatin1String("UPDATE") ? unboundUpdate : unboundDelete) = true;
        }
    }
    if (unboundUpdate)
        shape.dangers << sqlpanel_text::updateWithoutWhere();
    if (unboundDelete)
        shape.dangers << sqlpanel_text::deleteWithoutWhere();
    if (drop)
        shape.dangers << sqlpanel_text::dropsSomething();
    return shape;
}

} // namespace sql_text
