#pragma once

#include "core/DataModule.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// What each amount column of a table holds, in whole won of either sign, as the database catalogue
// declares it. The database library scales a bound 64-bit amount into a NUMERIC column without an
// overflow check and Firebird does not enforce NUMERIC precision, so an amount that does not fit is
// stored wrapped unless we refuse it before writing.
class AmountLimits
{
public:
    // Keeps the smaller bound when a column is named twice (one table in two schemas).
    void set(const QString& column, std::int64_t limit);
    // The column's bound; kFallbackAmountLimit (what NUMERIC(15,2) holds) for a column the catalogue
    // did not describe.
    std::int64_t of(const QString& column) const;
    bool fits(const QString& column, std::int64_t value) const;
    bool isEmpty() const { return m_limits.isEmpty(); }

private:
    QHash<QString, std::int64_t> m_limits;  // upper-case names
};

// A Firebird column (RDB$FIELDS: RDB$FIELD_TYPE, RDB$FIELD_PRECISION, RDB$FIELD_SCALE as stored, the
// scale negative); nullopt for a type that holds no amount.
std::optional<std::int64_t> FirebirdColumnLimit(int fieldType, int precision, int scale);
// A SQL Server column (INFORMATION_SCHEMA.COLUMNS: DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE);
// nullopt for a type that holds no amount.
std::optional<std::int64_t> SqlServerColumnLimit(const QString& dataType, int precision, int scale);

// The bounds of `table`'s columns from the catalogue of the server behind `link` (Firebird's system
// tables, also for the SQL Server stand-in; SQL Server's INFORMATION_SCHEMA). A catalogue that cannot
// be read gives empty limits: every column then has the fallback bound, which every store database
// holds.
AmountLimits ReadAmountLimits(TDM& dm, DbLink link, const QString& table);
