#pragma once

#include "core/AppState.h"
#include "core/DataModule.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// The columns of the daily balances as a restore from an undo file checks them: how the database
// stores each one (from its catalogue) and what the layout of the back end means by it. An undo file
// is ours, but it lies in a folder anyone may edit and outlives the database it came from, so every
// value is checked against both before anything is written.

// How a column stores its values, as the catalogue declares it.
struct StoredColumn
{
    enum class Kind { Text, Number, Date, Unsupported };
    QString name;            // as the catalogue spells it
    QString type;            // the declared type, for messages ("VARCHAR(20)", "numeric(18,0)")
    Kind kind = Kind::Unsupported;
    // Text: the most it holds, in UTF-16 units when unicodeLength (SQL Server's n-types), else in
    // code page 949 bytes (what a Firebird link and a SQL Server varchar keep); 0: no limit.
    int length = 0;
    bool unicodeLength = false;
    std::int64_t wholeLimit = 0;  // Number: the largest whole part of either sign
    int scale = 0;                // Number: the digits after the point it keeps
    bool nullable = true;
};

// From Firebird's RDB$FIELDS (type, precision, scale as stored: negative, character length) and
// the column's NOT NULL flag.
StoredColumn FirebirdStoredColumn(const QString& name, int fieldType, int precision, int scale, int characterLength,
                                  bool notNull);
// From SQL Server's INFORMATION_SCHEMA.COLUMNS (DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE,
// CHARACTER_MAXIMUM_LENGTH with -1 for "max").
StoredColumn SqlServerStoredColumn(const QString& name, const QString& dataType, int precision, int scale,
                                   int maxLength, bool notNull);

// The table's columns on the server behind `link`, by upper-case name (Firebird's system tables,
// also for the SQL Server stand-in; SQL Server's INFORMATION_SCHEMA). Throws DbError.
QHash<QString, StoredColumn> ReadStoredColumns(TDM& dm, DbLink link, const QString& table);

// What a column of SAL_JAINFO means in the layout of a back end.
enum class BalanceRole {
    PartnerCode,  // BUYERCD / BuyerCD: the partner the rows belong to
    Side,         // JAGB: the side of the rows
    Date,         // SALEDT / JYDate
    Amount,       // the day's balances and movements
    Other         // a column of the store product's that the layout does not name
};
BalanceRole BalanceColumnRole(BackendKind backend, const QString& column);

// A value of an undo file judged for one column: the text to bind (an amount in plain decimal
// form), or why it may not be written.
struct CheckedValue
{
    bool isNull = false;  // an empty text stands for NULL
    QString text;
    QString refusal;
};
// `partnerCode` and `kind` are the partner and side the file names for the row.
CheckedValue CheckRestoreValue(const StoredColumn& column, BalanceRole role, const QString& value,
                               const QString& partnerCode, LedgerKind kind);

// A decimal number in plain or exponent form ("-12.50", "1.5e+3"), exactly, without a float in
// between: its sign, its whole digits without leading zeros ("0" for none) and its fraction digits
// without trailing zeros. nullopt for anything else, and for exponents beyond what any amount needs.
struct ExactDecimal
{
    bool negative = false;
    QString whole;
    QString fraction;
    QString text() const;  // "-12.5"
};
std::optional<ExactDecimal> ParseExactDecimal(const QString& text);
