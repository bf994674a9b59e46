#pragma once

#include <QString>
#include <QStringList>

// The member tab's statements, both back ends. Member rows have the picker's person shape: CODE,
// NAME, OFFNM (Firebird the workplace, SQL Server the cash point rate), TELNO, FAXNO, Address, GB
// ("MR"), GGB ("11"), ordered by NAME then CODE. Every value is a bound parameter.
namespace member_sql {

enum class Match { Code, Name };

// Members whose code equals the one bound value (Match::Code) or whose name contains it (Match::Name,
// the value bound as the bare fragment).
QString firebirdMembers(Match match);
QString sqlServerMembers(Match match);

// Every member with its points (code, name, home phone, mobile, total, used, left), members without
// a point record included, ordered by name then code.
QString firebirdAllMembers();
QString sqlServerAllMembers();

// A member's ledger: one value, the member code. Columns in the order the member ledger reads them.
QString firebirdMemberLedger();
QString sqlServerMemberLedger();

// Every SQL Server statement of the tab, for syntax checks.
QStringList sqlServerStatements();

} // namespace member_sql
