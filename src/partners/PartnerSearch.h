#pragma once

#include "core/AppState.h"
#include "core/QueryResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class TDM;

// Which partners a name search looks among.
enum class PartnerFilter { All, SalesCustomers, PurchaseSuppliers };

// What the partner search does with its rows: nothing, take the only row, or let the user pick.
struct SearchOutcome
{
    enum Kind { None, One, Pick };
    Kind kind = None;
    // Filled for One: the row's CODE, NAME and GB.
    QString code;
    QString name;
    QString partnerKind;
};

// The name search of the ledger tab over sales customers (BAS_MCBUYER) and purchase suppliers
// (BAS_MIBUYER). Rows carry the eight columns CODE, NAME, OFFNM, TELNO, FAXNO, Address, GB, GGB,
// ordered by NAME then CODE. The name fragment is always a bound value.
class PartnerSearch
{
public:
    // Statement texts.
    static QString firebirdSql(PartnerFilter filter);
    static QString sqlServerSql(PartnerFilter filter);
    // The bound values for either statement: one fragment per select.
    static QVariantList params(PartnerFilter filter, const QString& fragment);
    // Every SQL Server statement of the search, for syntax checks.
    static QStringList sqlServerStatements();

    // Runs the search through the back end's read link (IB_Connection1, ZCon). Throws DbError.
    static QueryResult run(TDM& dm, BackendKind backendKind, PartnerFilter filter, const QString& fragment);

    static SearchOutcome decide(const QueryResult& rows);

    // The box of a chosen partner reads "(code)name"; searched again, it means that partner.
    struct Boxed
    {
        QString code;
        QString name;
    };
    // nullopt for any text that is not "(code)name" (an empty code or name included).
    static std::optional<Boxed> parseBox(const QString& text);
    // Of the rows found by the boxed name, the partner with the boxed code: One when one row has it,
    // or when a customer and a supplier share it and one of them is of `currentKind`; otherwise as
    // decide() (the picker among the rows, or nothing).
    static SearchOutcome decideFor(const QueryResult& rows, const QString& code, LedgerKind currentKind);
    // "MC" gives 2, "MI" gives 3; any other kind (a member "MR") leaves the current kind.
    static LedgerKind ledgerKindFor(const QString& partnerKind, LedgerKind currentLedgerKind);
};
