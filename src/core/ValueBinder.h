#pragma once

#include <soci/soci.h>

#include <QVariantList>

#include <functional>
#include <string>
#include <vector>

// Every "?" marker becomes ":p1", ":p2", ...: the library's placeholders, bound by position. A "?" in a
// comment, a quoted text (also q'{...}') or a quoted name is not a marker and stays as it is.
std::string SociPlaceholders(const std::string& sql, int& count);

// Whether every successful run of the Firebird statement writes exactly one row: an INSERT with its
// values (VALUES or DEFAULT VALUES, subqueries inside them allowed), not INSERT ... SELECT. Such a
// run's count is known without asking the server for it.
bool InsertsOneRowEachRun(const std::string& sql);

// The values of one statement, for a single run or for many rows through one prepared statement.
// Each position takes the kind of its first non-null value among the rows: whole numbers, real
// numbers or text; numbers mixed with text go as text, whole with real numbers as real. A NULL is
// bound as NULL. The values must stay put while the statement runs: bind() once, set() before each run.
class ValueBinder
{
public:
    using ToBytes = std::function<std::string(const QString&)>;

    // Throws DbError when a row has not `width` values (the statement's placeholders).
    ValueBinder(int width, const std::vector<QVariantList>& rows, ToBytes toBytes);
    void bind(soci::details::prepare_temp_type& prepared);
    // Throws cp949::Unencodable for a text the link's code page cannot hold.
    void set(const QVariantList& row);

private:
    struct Value
    {
        enum Kind { Text, Integer, Real } kind = Text;
        std::string text;
        long long integer = 0;
        double real = 0;
        soci::indicator indicator = soci::i_ok;
    };
    std::vector<Value> m_values;
    ToBytes m_toBytes;
};
