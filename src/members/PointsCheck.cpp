/*
 * Compares each member's stored points with the sums of the member's vouchers and collects those
 * that differ. Checker::prepare cuts the member codes into ranges and must run first; runStep then
 * checks one range at a time, adding to the shared counts and the list of differing members.
 * CheckMember builds the same comparison for a single member. Points are held as whole hundredths,
 * so sums and comparisons are exact; they become doubles only when ShowDiffering fills the grid
 * that ExportDiffering writes out.
 */
#include "members/PointsCheck.h"

#include "core/DataModule.h"
#include "core/GridBulkFill.h"
#include "core/GridModel.h"
#include "members/MemberTexts.h"
#include "members/PointsSql.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace points_check {
namespace {

// A value the database gave that is no number is a fault of the data, not a zero.
Points points(const QString& text, const QString& member)
{
    // Empty text, as from a NULL column, parses as 0 and does not throw; only text that is no
    // number does.
    const std::optional<Points> p = ParsePoints(text);
    if (!p)
        throw DbError(member_text::notPoints(member, text));
    return *p;
}

// Reads code, name, a column that is empty when there is no point row, then the three stored
// values. The vouchers are not touched here; addVouchers fills them when there are sums.
MemberPoints memberFrom(const QStringList& r)
{
    MemberPoints m;
    m.code = r.at(0);
    m.name = r.at(1);
    m.hasRow = !r.at(2).isEmpty();
    m.stored = {points(r.at(3), m.code), points(r.at(4), m.code), points(r.at(5), m.code)};
    return m;
}

// The sums row holds code, count, earned and used. What is left is not read but worked out:
// 1500.00 earned and 200.00 used leave 1300.00.
void addVouchers(MemberPoints& m, const QStringList& sums)
{
    m.voucherCount = sums.at(1).toInt();
    m.vouchers.earned = points(sums.at(2), m.code);
    m.vouchers.used = points(sums.at(3), m.code);
    m.vouchers.left = m.vouchers.earned - m.vouchers.used;
}

} // namespace

// Turns decimal text into hundredths: "-12.5" gives 1200 + 50, then the sign, so -1250. Text that
// does not fit gives nullopt, and the caller decides whether that is an error.
std::optional<Points> ParsePoints(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Points{0};
    // Sixteen digits at most before the point keep the value times 100 within 64 bits. "12." is
    // accepted, ".5" is not.
    static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d{1,16})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString fraction = m.captured(3);
    // NUMERIC(.., 2) prints two decimals; more are accepted only as zeros.
    for (qsizetype i = 2; i < fraction.size(); ++i)
        if (fraction.at(i) != QLatin1Char('0'))
            return std::nullopt;
    // Padding before the cut makes "5" into "50" and an empty fraction into "00".
    fraction = (fraction + QStringLiteral("00")).left(2);
    const Points value = m.captured(2).toLongLong() * 100 + fraction.toLongLong();
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

// The reverse of ParsePoints, with two decimals throughout: -1250 gives "-12.50".
QString PointsValue(Points points)
{
    const Points whole = points / 100;
    const Points cents = (points < 0 ? -points : points) % 100;
    // Division drops the fraction, so -50 has a whole part of 0 that carries no sign; the minus is
    // added here to give "-0.50".
    const QString sign = points < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

// A member without a point row agrees only if nothing was earned or used. 500 earned and 500 used
// leave 0, yet still count as a difference.
bool MemberPoints::differs() const
{
    if (!hasRow)
        return vouchers.earned != 0 || vouchers.used != 0;
    return stored != vouchers;
}

// A batch size below 1 becomes 1; with 0 the counter in prepare would never meet it and all
// members would fall into one range.
Checker::Checker(TDM& dm, BackendKind backend, int batchSize)
    : m_dm(dm), m_backend(backend), m_batchSize(std::max(1, batchSize))
{
}

// Clears the results of an earlier run, then keeps just the first and last code of each batch.
// Codes A to E with a batch size of 2 give A-B, C-D and E-E. The codes must arrive in the order
// the range statements compare by, or ranges would overlap or miss members.
int Checker::prepare()
{
    m_batches.clear();
    m_counts = {};
    m_differing.clear();
    QString first;
    QString last;
    int inBatch = 0;
    m_dm.forEachRow(ReadLink(m_backend), points_sql::memberCodes(m_backend), {}, [&](const RowView& row) {
        const QString code = row.at(0);
        if (inBatch == 0)
            first = code;
        last = code;
        if (++inBatch == m_batchSize) {
            m_batches.emplace_back(first, last);
            inBatch = 0;
        }
    });
    // The last batch is usually not full and has not been stored by the loop.
    if (inBatch > 0)
        m_batches.emplace_back(first, last);
    return steps();
}

// Each index is to be run once after prepare, because the counts and the list only grow. An index
// outside the batches makes at() throw.
void Checker::runStep(int index)
{
    const auto& [first, last] = m_batches.at(static_cast<size_t>(index));
    const DbLink link = ReadLink(m_backend);
    const QueryResult members = m_dm.query(link, points_sql::membersInRange(m_backend), {first, last});
    const QueryResult sums = m_dm.query(link, points_sql::voucherSumsInRange(m_backend), {first, last});
    // Points into sums.rows, which must stay unchanged while the map is in use.
    std::map<QString, const QStringList*> byCode;
    for (const QStringList& s : sums.rows)
        byCode.emplace(s.at(0), &s);
    for (const QStringList& r : members.rows) {
        MemberPoints m = memberFrom(r);
        if (const auto found = byCode.find(m.code); found != byCode.end())
            addVouchers(m, *found->second);
        ++m_counts.members;
        if (m.voucherCount == 0)
            ++m_counts.withoutVouchers;
        if (!m.hasRow)
            ++m_counts.withoutRow;
        if (m.differs()) {
            ++m_counts.differ;
            // The member is moved away here, so nothing may read m afterwards.
            m_differing.push_back(std::move(m));
        } else {
            ++m_counts.agree;
        }
    }
}

// Reads one member afresh, by the same steps as a range, so differs() means the same for both.
// nullopt means the code has no member.
std::optional<MemberPoints> CheckMember(TDM& dm, BackendKind backend, const QString& code)
{
    const DbLink link = ReadLink(backend);
    const QueryResult member = dm.query(link, points_sql::memberWithRow(backend), {code});
    if (member.isEmpty())
        return std::nullopt;
    MemberPoints m = memberFrom(member.rows.front());
    const QueryResult sums = dm.query(link, points_sql::voucherSumsOfMember(backend), {code});
    if (!sums.isEmpty())
        addVouchers(m, sums.rows.front());
    return m;
}

// The order must match the cells ShowDiffering puts in each row.
const GridColumns& DifferingColumns()
{
    const auto points = [](const char* header) { return GridColumn{QString::fromUtf8(header), 70, CellKind::GroupedNumber, {}}; };
    static const GridColumns columns{
        {QStringLiteral("회원코드"), 80, CellKind::Code},
        {QStringLiteral("회원명"), 120, CellKind::Text, {}, true},
        points("저장 적립"), points("저장 사용"), points("저장 남은"),
        points("전표 적립"), points("전표 사용"), points("전표 남은"),
        points("차이 적립"), points("차이 사용"), points("차이 남은"),
        {QStringLiteral("적립금 행"), 60, CellKind::Text, Qt::AlignCenter},
        {QStringLiteral("맞추기 결과"), 120, CellKind::Text},
    };
    return columns;
}

// Differences are stored minus vouchers: 1000 stored against 1200 in vouchers shows -200. The last
// cell, for the result of a fix, starts empty.
void ShowDiffering(GridModel& grid, const std::vector<MemberPoints>& members)
{
    const auto number = [](Points p) { return QVariant(static_cast<double>(p) / 100.0); };
    std::vector<GridRow> rows;
    rows.reserve(members.size());
    for (const MemberPoints& m : members) {
        const Triple& s = m.stored;
        const Triple& v = m.vouchers;
        rows.push_back({m.code, m.name, number(s.earned), number(s.used), number(s.left), number(v.earned), number(v.used),
                        number(v.left), number(s.earned - v.earned), number(s.used - v.used), number(s.left - v.left),
                        member_text::rowThere(m.hasRow), QString()});
    }
    GridBulkFill bulk(grid);
    ApplyColumns(grid, DifferingColumns());
    // One row more than the members, for the header in row 0; an empty list leaves the header
    // alone.
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    FillRows(grid, DifferingColumns(), rows, 1);
}

QString ExportFileName(const QDate& day)
{
    return SafeFileName(member_text::checkFileName(day.toString(QStringLiteral("yyyyMMdd"))));
}

// Expects a grid laid out by ShowDiffering, since it is written out under the same columns.
ExportResult ExportDiffering(const GridModel& grid, const QString& path)
{
    return ExportGridToXlsx(grid, DifferingColumns(), path, member_text::checkSheet());
}

QString CountsText(const Counts& c, bool stopped)
{
    return member_text::counts(c.members, c.agree, c.differ, c.withoutVouchers, c.withoutRow, stopped);
}

} // namespace points_check
