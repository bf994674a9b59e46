#pragma once

#include "core/AppState.h"
#include "core/GridColumns.h"
#include "core/XlsxExport.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class GridModel;
class QDate;
class TDM;

// The member points check: for every member, the points its sales vouchers earned and used (the
// columns the member ledger reads) against what MBR_MILEAGE stores. Read-only; FixMember rewrites one
// member's stored values from its vouchers. No widgets: the window and a command line use it alike.
namespace points_check {

// Points in hundredths: the store keeps them NUMERIC(.., 2), and a difference of 0.01 is one.
using Points = std::int64_t;
// "1234", "1234.5", "-0.25" as hundredths; an empty text is 0; nullopt for anything else (or more
// than two decimals that are not zeros).
std::optional<Points> ParsePoints(const QString& text);
// Hundredths as the database takes them: "1234.50", "-0.25".
QString PointsValue(Points points);

struct Triple
{
    Points earned = 0;  // TOTALMILE / from the vouchers' earned points
    Points used = 0;    // USEMILE / from the vouchers' used points
    Points left = 0;    // CURRMILE (JYMILE) / earned less used
    bool operator==(const Triple&) const = default;
};

struct MemberPoints
{
    QString code;
    QString name;
    bool hasRow = false;  // the member has an MBR_MILEAGE row (NULL values in it count as 0)
    Triple stored;
    Triple vouchers;
    int voucherCount = 0;
    // The stored values are not what the vouchers say. A member without a points row and without
    // earned or used points agrees: there is nothing to write.
    bool differs() const;
};

struct Counts
{
    int members = 0;
    int agree = 0;
    int differ = 0;
    int withoutVouchers = 0;
    int withoutRow = 0;
};

// "회원 12명: 맞음 10명, 다름 2명 (전표 없음 1명, 적립금 행 없음 1명)", and that only part was checked
// when the check was stopped.
QString CountsText(const Counts& counts, bool stopped);

// The check in steps of a batch of members each (by code, in the database's order), for LongRun.
class Checker
{
public:
    Checker(TDM& dm, BackendKind backend, int batchSize = 500);
    // Reads the member codes; returns the number of steps. Throws DbError.
    int prepare();
    // Checks the members of one batch. Throws DbError.
    void runStep(int index);
    int steps() const { return static_cast<int>(m_batches.size()); }

    const Counts& counts() const { return m_counts; }
    // The members that differ, in code order.
    const std::vector<MemberPoints>& differing() const { return m_differing; }

private:
    TDM& m_dm;
    BackendKind m_backend;
    int m_batchSize;
    std::vector<std::pair<QString, QString>> m_batches;  // first and last code of each batch
    Counts m_counts;
    std::vector<MemberPoints> m_differing;
};

// Checks one member now (the fix checks again inside its transaction). nullopt when there is no such
// member. Throws DbError.
std::optional<MemberPoints> CheckMember(TDM& dm, BackendKind backend, const QString& code);

// The list of the members that differ: code, name, the three stored values, the three from the
// vouchers, the three differences (stored less vouchers), whether the points row exists, and a last
// column for what "맞추기" did.
const GridColumns& DifferingColumns();
inline constexpr int kResultColumn = 12;
// Shows the members from row 1, each cell with its typed value (points as numbers) for sorting.
void ShowDiffering(GridModel& grid, const std::vector<MemberPoints>& members);
// "포인트점검-yyyyMMdd.xlsx" in the folder.
QString ExportFileName(const QDate& day);
ExportResult ExportDiffering(const GridModel& grid, const QString& path);

} // namespace points_check
