#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TDM;

// The database's own lists of tables and of a table's columns: names the user types are looked up
// there and then used only as the catalogue spells them, quoted, never as typed.
namespace catalogue {

// The catalogue's spelling of a typed name: the name itself when listed so, otherwise the one
// listed name equal to it without regard to case (how Firebird reads an unquoted name). Nothing when
// it is not listed or is ambiguous.
std::optional<QString> Match(const QStringList& listed, const QString& typed);

// A name as a quoted identifier: "NAME", inner quotes doubled.
QString Quote(const QString& name);

// The user tables of the working Firebird database (no system tables, no views).
QStringList Tables(TDM& dm);
// The columns of one table, by its catalogue spelling.
QStringList Columns(TDM& dm, const QString& table);

} // namespace catalogue
