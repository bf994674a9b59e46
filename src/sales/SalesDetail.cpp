#include "sales/SalesDetail.h"

#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/QueryResult.h"
#include "core/XlsxExport.h"
#include "sales/SalesDetailSql.h"
#include "sales/SalesTexts.h"

#include <QDir>

namespace sales_detail {

namespace {

// The result columns the grid reads, in the order of m_at.
enum Source {
    GB, JPNO, ILJA, SJPNO, PRODNM, DANWE, QTY, DANGA1, DTOTALAMT, SALEAMT, BPAMT, IGCASH, IGCARD, IGBANK, IGEE, DCAMT,
    CUTAMT, IGSPG, IGJRG, IGCP1, HMSAMT, SourceCount
};
const char* const kSourceNames[SourceCount] = {"GB", "JPNO", "ILJA",   "SJPNO",  "PRODNM", "DANWE", "QTY",   "DANGA1", "DTOTALAMT",
                                               "SALEAMT", "BPAMT", "IGCASH", "IGCARD", "IGBANK", "IGEE", "DCAMT",
                                               "CUTAMT", "IGSPG",  "IGJRG",  "IGCP1", "HMSAMT"};

// Grid columns 4..17 in order come from these sources.
constexpr Source kNumberSources[] = {QTY,   DANGA1, DTOTALAMT, SALEAMT, BPAMT, IGCASH, IGCARD,
                                     IGBANK, IGEE,  DCAMT,     CUTAMT,  IGSPG, IGJRG,  IGCP1};

// A stored amount in whole won; an empty (null) amount is 0.
std::int64_t amount(const QString& text)
{
    // The empty case is caught here, so AmountShown receives only text that has something in it.
    return text.isEmpty() ? 0 : AmountShown(text);
}

// A quantity keeps its fraction (the grid rounds it for the eye, the workbook keeps it).
QVariant quantity(const QString& text)
{
    // Empty and zero both give a blank cell, while text that is not a number throws and is not
    // passed off as 0.
    if (text.isEmpty())
        return {};
    bool ok = false;
    const double q = text.toDouble(&ok);
    if (!ok)
        throw ConversionError(text);
    if (q == 0)
        return {};
    // A quantity without a fraction is stored as an integer, the rest as a double: "3.00" becomes
    // 3 and "2.5" stays 2.5.
    const auto whole = static_cast<std::int64_t>(q);
    return static_cast<double>(whole) == q ? QVariant::fromValue<qlonglong>(whole) : QVariant(q);
}

// A date as a date, so that a workbook gets a real date; a text that is none stays as it came.
QVariant dateValue(const QString& text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? QVariant(date) : QVariant(text);
}

// What the grid shows for an amount: nothing for 0.
QVariant shown(std::int64_t value)
{
    return value == 0 ? QVariant() : QVariant::fromValue<qlonglong>(value);
}

} // namespace

ReportLayout Layout()
{
    ReportLayout layout;
    const auto amount = [](const char* header, int width = 70) { return GridColumn{QString::fromUtf8(header), width, CellKind::Amount, {}}; };
    layout.columns = {
        {QStringLiteral("일자"), 80, CellKind::Date, Qt::AlignCenter},
        {QStringLiteral("전표번호"), 95, CellKind::Code, Qt::AlignCenter},
        {QStringLiteral("상품명"), 180, CellKind::Text, {}},
        {QStringLiteral("단위"), 40, CellKind::Text, Qt::AlignCenter},
        amount("수량", 45), amount("단가"), amount("금액"),
        amount("판매금액", 80), amount("반품금액", 80),
        amount("현금"), amount("카드"), amount("은행"), amount("어음"),
        amount("할인"), amount("에누리"),
        amount("상품권"), amount("적립금"), amount("쿠폰"),
        amount("현미수금", 90),
    };
    layout.bands = {
        {QStringLiteral("전표정보"), 0, 2, BandPin::Left},   {QStringLiteral("상품정보"), 2, 5, BandPin::None},
        {QStringLiteral("판매"), 7, 2, BandPin::None},       {QStringLiteral("입금"), 9, 4, BandPin::None},
        {QStringLiteral("할인액"), 13, 2, BandPin::None},    {QStringLiteral("기타입금"), 15, 3, BandPin::None},
        {QStringLiteral("미수금정보"), 18, 1, BandPin::Right},
    };
    // The suffix shown under 전표번호 repeats across dates and across sales and collections: a voucher
    // number merges only over the lines of one voucher.
    layout.mergedColumns = {{kDate, {}}, {kVoucher, {kDate, kVoucherKey}}};
    layout.footers.assign(layout.columns.size(), FooterKind::None);
    for (int c = kFirstSummed; c <= kLastSummed; ++c)
        layout.footers[static_cast<size_t>(c)] = FooterKind::Sum;
    layout.footers[kBalance] = FooterKind::Custom;
    return layout;
}

void Builder::resolve(const RowView& row)
{
    m_at.resize(SourceCount);
    for (int s = 0; s < SourceCount; ++s) {
        m_at[static_cast<size_t>(s)] = row.column(QString::fromLatin1(kSourceNames[s]));
        if (m_at[static_cast<size_t>(s)] < 0)
            throw DbError(sales_text::columnMissing(QString::fromLatin1(kSourceNames[s])));
    }
}

void Builder::add(const RowView& row)
{
    if (m_at.empty())
        resolve(row);
    const auto text = [&](Source s) -> const QString& { return row.at(m_at[static_cast<size_t>(s)]); };
    const bool first = m_report.rows.empty();

    GridRow out(static_cast<size_t>(kVoucherKey + 1));
    // A sale and a collection may share a number: the part of the union tells them apart.
    const QString voucherKey = text(GB) + QLatin1Char('|') + text(JPNO);
    out[kVoucherKey] = voucherKey;
    out[kDate] = dateValue(text(ILJA));
    out[kVoucher] = text(SJPNO);
    out[2] = text(PRODNM);
    out[3] = text(DANWE);
    out[4] = quantity(text(QTY));
    std::int64_t values[std::size(kNumberSources)] = {};
    for (size_t i = 1; i < std::size(kNumberSources); ++i) {
        values[i] = amount(text(kNumberSources[i]));
        out[4 + i] = shown(values[i]);
    }
    const auto value = [&](Source s) {
        for (size_t i = 1; i < std::size(kNumberSources); ++i)
            if (kNumberSources[i] == s)
                return values[i];
        return std::int64_t(0);
    };

    std::int64_t& balance = m_report.balance;
    const std::int64_t opening = amount(text(HMSAMT));
    if (first)
        balance = opening;
    // Sales raise what the customer owes; returns, payments of every kind, discounts and coupon 1
    // lower it. Coupon 2 takes no part.
    balance = CheckedAdd(balance, value(SALEAMT));
    for (const Source s : {BPAMT, IGCASH, IGCARD, IGBANK, IGEE, DCAMT, CUTAMT, IGSPG, IGJRG, IGCP1})
        balance = CheckedSub(balance, value(s));

    if (first) {
        // The balance the period starts from reads even when it is 0.
        out[kBalance] = QVariant::fromValue<qlonglong>(opening);
    } else if (text(ILJA) == m_previousDate && !text(SJPNO).isEmpty() && voucherKey == m_previousVoucher) {
        // A later line of the voucher whose first line shows the balance.
    } else {
        out[kBalance] = shown(balance);
        m_previousDate = text(ILJA);
        m_previousVoucher = voucherKey;
    }
    m_report.rows.push_back(std::move(out));
}

Report Run(TDM& dm, BackendKind backend, const QString& customerCode, const QDate& from, const QDate& to)
{
    const bool firebird = backend == backend::Firebird;
    Builder builder;
    dm.forEachRow(ReadLink(backend),
                  firebird ? sales_detail_sql::firebird() : sales_detail_sql::sqlServer(),
                  firebird ? sales_detail_sql::firebirdParams(customerCode, from, to)
                           : sales_detail_sql::sqlServerParams(customerCode, from, to),
                  [&](const RowView& row) { builder.add(row); });
    return builder.take();
}

QString ExportPath(const QString& folder, const QString& partnerName, const QDate& from, const QDate& to)
{
    // No partner chosen yet still gives a visible name rather than a hidden ".xlsx".
    const QString name = partnerName.trimmed().isEmpty() ? sales_text::workbookTitle() : partnerName.trimmed();
    return QDir(folder).filePath(SafeFileName(name + QLatin1Char(' ') + ExportPeriodText(from, to)) + QStringLiteral(".xlsx"));
}

QString ExportHeading(const QString& storeName, const QString& partnerName, const QDate& from, const QDate& to)
{
    QStringList parts;
    if (!storeName.trimmed().isEmpty())
        parts << storeName.trimmed();
    parts << sales_text::workbookTitle();
    if (!partnerName.trimmed().isEmpty())
        parts << partnerName.trimmed();
    parts << ExportPeriodText(from, to);
    return parts.join(QStringLiteral("  "));
}

} // namespace sales_detail
