#pragma once

#include "core/AppState.h"
#include "core/QueryResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TDM;

// The picker's own narrowing search. Every condition is a name fragment that must occur in the name;
// each reaches the statement as a bound value.
//   mode 0: members, sales customers and purchase suppliers, columns CODE, NAME, OFFNM, TELNO, FAXNO,
//           Address, GB, GGB, ordered by NAME then CODE;
//   mode 1: product detail rows, columns BARCODE, PRODNM, DANWE, INDANGA, SILWONGA, SBJAMT, CRTDT,
//           MODDT, SEQNO, ordered by PRODNM.
// The SQL Server forms read the same roles from KIVODB: members' JRBY (cash points rate) stands where
// Firebird has the workplace, and SAL_PRODDETAIL has no purchase unit price, so INDANGA reads 0 there.
class PickerSearch
{
public:
    enum Mode { Persons = 0, Products = 1 };

    // "[검색조건:" + conditions joined by "+" + "]".
    static QString conditionLabel(const QStringList& conditions);

    static QString firebirdSql(int mode, int conditionCount);
    static QString sqlServerSql(int mode, int conditionCount);
    // The bound values in statement order (mode 0 repeats the conditions once per select).
    static QVariantList params(int mode, const QStringList& conditions);
    // Every SQL Server statement shape (both modes, one and three conditions), for syntax checks.
    static QStringList sqlServerStatements();

    // Firebird form on IB_Connection1 when backendKind is 2, the SQL Server form on ZCon otherwise.
    // Throws DbError.
    static QueryResult run(TDM& dm, BackendKind backendKind, int mode, const QStringList& conditions);
};
