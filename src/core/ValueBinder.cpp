/*
 * Prepares SQL text and values for SOCI. SociPlaceholders and InsertsOneRowEachRun read the
 * statement through the same lexer, so quoted text and comments cannot mislead them. ValueBinder
 * fixes one kind for each position from all rows in its constructor, hands its own variables to
 * the statement in bind(), and set() then overwrites those variables before each run.
 */
#include "core/ValueBinder.h"

#include "core/DbError.h"
#include "core/SqlLexer.h"

std::string SociPlaceholders(const std::string& sql, int& count)
{
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    // The text is rebuilt from the tokens, blanks and comments included. "a = ? AND b = '?'"
    // becomes "a = :p1 AND b = '?'" with a count of 1.
    for (const sql_lex::Token& t : sql_lex::Tokenize(std::string_view(sql))) {
        if (t.kind == sql_lex::Kind::Parameter)
            out += ":p" + std::to_string(++count);
        else
            out.append(sql, static_cast<size_t>(t.begin), static_cast<size_t>(t.end - t.begin));
    }
    return out;
}

namespace {

// Only the statement's letters are folded to upper case, so `word` must be given in capitals.
bool wordIs(const std::string& sql, const sql_lex::Token& t, std::string_view word)
{
    if (t.kind != sql_lex::Kind::Word || t.end - t.begin != static_cast<qsizetype>(word.size()))
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = sql[static_cast<size_t>(t.begin) + i];
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != word[i])
            return false;
    }
    return true;
}

} // namespace

bool InsertsOneRowEachRun(const std::string& sql)
{
    bool first = true;
    // Parenthesis depth tells a subquery from a row source: VALUES ((SELECT ...)) has its SELECT
    // at depth 2 and passes, while INSERT INTO t SELECT ... meets it at depth 0.
    int depth = 0;
    for (const sql_lex::Token& t : sql_lex::Tokenize(std::string_view(sql))) {
        if (t.kind == sql_lex::Kind::Blank || sql_lex::IsComment(t.kind))
            continue;
        if (first) {
            // UPDATE OR INSERT and MERGE may touch several matching rows.
            if (!wordIs(sql, t, "INSERT"))
                return false;
            first = false;
            continue;
        }
        if (t.kind == sql_lex::Kind::Symbol) {
            const char c = sql[static_cast<size_t>(t.begin)];
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (c == ';')
                return false;
        } else if (depth == 0 && wordIs(sql, t, "SELECT")) {
            return false;
        }
    }
    // A text of nothing but blanks and comments has no first word and gives false.
    return !first;
}

ValueBinder::ValueBinder(int width, const std::vector<QVariantList>& rows, ToBytes toBytes)
    : m_values(static_cast<size_t>(width)), m_toBytes(std::move(toBytes))
{
    // Text is also the starting kind, so a separate flag tells "not seen yet" from "text". A
    // position that is null in all rows stays Text.
    std::vector<bool> decided(static_cast<size_t>(width), false);
    for (const QVariantList& row : rows) {
        if (row.size() != width)
            throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(width).arg(row.size()));
        for (int i = 0; i < width; ++i) {
            const QVariant& v = row.at(i);
            if (v.isNull())
                continue;
            Value::Kind kind = Value::Text;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool: kind = Value::Integer; break;
            case QMetaType::Double: kind = Value::Real; break;
            default: break;
            }
            Value& b = m_values[static_cast<size_t>(i)];
            if (!decided[static_cast<size_t>(i)]) {
                b.kind = kind;
                decided[static_cast<size_t>(i)] = true;
            } else if (b.kind != kind) {
                // Kinds only widen: 3 then 2.5 makes the position Real, a later "x" makes it Text,
                // and further numbers leave it Text.
                b.kind = (b.kind == Value::Text || kind == Value::Text) ? Value::Text : Value::Real;
            }
        }
    }
}

// soci::use keeps references to these members, so m_values must not be resized or replaced
// afterwards. Their order matches :p1, :p2 and so on.
void ValueBinder::bind(soci::details::prepare_temp_type& prepared)
{
    for (Value& b : m_values) {
        switch (b.kind) {
        case Value::Integer: prepared, soci::use(b.integer, b.indicator); break;
        case Value::Real: prepared, soci::use(b.real, b.indicator); break;
        case Value::Text: prepared, soci::use(b.text, b.indicator); break;
        }
    }
}

void ValueBinder::set(const QVariantList& row)
{
    for (qsizetype i = 0; i < row.size() && i < static_cast<qsizetype>(m_values.size()); ++i) {
        const QVariant& v = row.at(i);
        Value& b = m_values[static_cast<size_t>(i)];
        b.indicator = v.isNull() ? soci::i_null : soci::i_ok;
        switch (b.kind) {
        case Value::Integer: b.integer = v.toLongLong(); break;
        case Value::Real: b.real = v.toDouble(); break;
        // A null skips the conversion; the indicator set above carries it.
        case Value::Text: b.text = v.isNull() ? std::string() : m_toBytes(v.toString()); break;
        }
    }
}
