#pragma once

#include "core/AppState.h"
#include "core/QueryResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TDM;

// What the picker lists: persons (members and partners) or product detail rows.
enum class PickerMode { Persons, Products };

// The picker's own narrowing search. Every condition is a name fragment that must occur in the name;
// each reaches the statement as a bound value.
//   Persons: members, sales customers and purchase suppliers, columns CODE, NAME, OFFNM, TELNO, FAXNO,
//           Address, GB, GGB, ordered by NAME then CODE;
//   Products: product detail rows, columns BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT,
//           MODDT, SEQNO, ordered by PRODNM.
// The SQL Server forms read the same roles from KIVODB: members' JRBY (cash points rate) stands where
// Firebird has the workplace, and SAL_PRODDETAIL has no purchase unit price, so INDANGA reads 0 there.
class PickerSearch
{
public:
    // "[검색조건:" + conditions joined by "+" + "]".
    static QString conditionLabel(const QStringList& conditions);

    static QString firebirdSql(PickerMode mode, int conditionCount);
    static QString sqlServerSql(PickerMode mode, int conditionCount);
    // The bound values in statement order (Persons repeats the conditions once per select).
    static QVariantList params(PickerMode mode, const QStringList& conditions);
    // Every SQL Server statement shape (both modes, one and three conditions), for syntax checks.
    static QStringList sqlServerStatements();

    // The back end's form through its read link (IB_Connection1 on Firebird, ZCon on SQL Server).
    // Throws DbError.
    static QueryResult run(TDM& dm, BackendKind backendKind, PickerMode mode, const QStringList& conditions);
};
