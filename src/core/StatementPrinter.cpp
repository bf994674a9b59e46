/*
 * Lays a statement out on landscape A4 pages, for a PDF file or a print preview. Both ways end in
 * PaintStatement, which runs one layout twice over the same painter: first without a device to
 * count the pages, then with it to draw them. The layout keeps a single vertical position that its
 * row, heading and page-break helpers advance, so the order of their calls decides what lands
 * where. Page size and resolution must be set before PaintStatement opens its painter.
 */
#include "core/StatementPrinter.h"

#include "core/SaveDialog.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace {

// One pass over the pages; with painting off it only counts them.
int layOut(const Statement& s, QPainter& painter, QPagedPaintDevice* device, int totalPages)
{
    // The printable area: the page inside its margins.
    const QRect page(0, 0, painter.device()->width(), painter.device()->height());
    const int dpi = painter.device()->logicalDpiY();
    const auto mm = [dpi](double v) { return static_cast<int>(v * dpi / 25.4); };
    QFont body = painter.font();
    body.setPointSizeF(8);
    QFont bold = body;
    bold.setBold(true);
    QFont big = body;
    big.setPointSizeF(14);
    big.setBold(true);
    const int columns = static_cast<int>(s.headers.size());
    // Each column as wide as its widest text (or half the grid's width, at the paper's resolution);
    // a table wider than the page is set in a smaller type until it fits, then every column is
    // stretched alike to the width of the page.
    std::vector<double> natural(static_cast<size_t>(columns), 0);
    double naturalSum = 1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QFontMetrics bodyMetrics(body, painter.device());
        const QFontMetrics boldMetrics(bold, painter.device());
        for (int c = 0; c < columns; ++c) {
            double w = boldMetrics.horizontalAdvance(s.headers.value(c));
            w = std::max(w, static_cast<double>(boldMetrics.horizontalAdvance(s.totals.value(c))));
            for (const QStringList& r : s.rows)
                w = std::max(w, static_cast<double>(bodyMetrics.horizontalAdvance(r.value(c))));
            // A screen pixel counts as 1/96 inch: a 100 pixel column at 300 dpi asks for at least
            // 100 * 300 / 96 * 0.5 = 156 units. This minimum does not shrink with the type, so a
            // smaller font alone may not make the table fit.
            if (c < static_cast<int>(s.widths.size()))
                w = std::max(w, s.widths[static_cast<size_t>(c)] * dpi / 96.0 * 0.5);
            natural[static_cast<size_t>(c)] = w + mm(1.6);
        }
        naturalSum = std::max(1.0, std::accumulate(natural.begin(), natural.end(), 0.0));
        if (naturalSum <= page.width() || body.pointSizeF() <= 5.0)
            break;
        // The type shrinks by the excess, with 2% to spare: a table 1.25 times as wide as the page
        // goes from 8 to 8 / 1.25 * 0.98 = 6.27 points, but not below 5.
        const double size = std::max(5.0, body.pointSizeF() * page.width() / naturalSum * 0.98);
        body.setPointSizeF(size);
        bold.setPointSizeF(size);
    }
    const int line = QFontMetrics(body, painter.device()).height() + mm(1.2);
    std::vector<int> x(static_cast<size_t>(columns) + 1, page.left());
    // Each column gets its share of the page: 300 units of a sum of 1500 become a fifth. When the
    // sum still exceeds the page, the same formula narrows the columns and row() cuts the texts.
    // Shares are truncated, so the last edge can stop a few units short of the right margin.
    for (int c = 0; c < columns; ++c)
        x[static_cast<size_t>(c) + 1] = x[static_cast<size_t>(c)] + static_cast<int>(page.width() * natural[static_cast<size_t>(c)] / naturalSum);
    // Only drawing depends on this flag; y and pageNo must advance alike in both passes, or the
    // counted total would not match the painted pages.
    const bool paint = device != nullptr;

    int pageNo = 1;
    int y = page.top();
    const auto text = [&](const QRect& r, int flags, const QString& t, const QFont& f) {
        if (!paint)
            return;
        painter.setFont(f);
        painter.drawText(r, flags, t);
    };
    const auto row = [&](const QStringList& cells, const QFont& f, bool rule) {
        for (int c = 0; c < columns; ++c) {
            // The inset of 0.8 mm on each side uses up the 1.6 mm added to the column's natural
            // width.
            const QRect cell(x[static_cast<size_t>(c)] + mm(0.8), y, x[static_cast<size_t>(c) + 1] - x[static_cast<size_t>(c)] - mm(1.6), line);
            const bool right = c < static_cast<int>(s.right.size()) && s.right[static_cast<size_t>(c)];
            // A text wider than its column is cut short with "…" rather than written over the next.
            const QString shown = QFontMetrics(f, painter.device()).elidedText(cells.value(c), Qt::ElideRight, cell.width());
            text(cell, int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), shown, f);
        }
        y += line;
        if (rule && paint)
            painter.drawLine(page.left(), y, page.right(), y);
    };
    // Leaves y alone and prints the current pageNo, so it has to run before the number moves on.
    // In the counting pass totalPages is 0.
    const auto foot = [&] {
        const QRect r(page.left(), page.bottom() - line, page.width(), line);
        text(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("출력일 ") + s.printed.toString(QStringLiteral("yyyy-MM-dd")), body);
        text(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(pageNo).arg(std::max(totalPages, pageNo)), body);
    };
    const auto head = [&](bool first) {
        if (first) {
            for (const QString& l : s.store) {
                text(QRect(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, l, l == s.store.first() ? bold : body);
                y += line;
            }
            const int titleHeight = QFontMetrics(big, painter.device()).height() + mm(2);
            text(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignCenter, s.title, big);
            y += titleHeight;
            text(QRect(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("거래처: ") + s.partner, bold);
            // The period shares the partner's line at the right edge, so y moves on once for both.
            text(QRect(page.left(), y, page.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                 s.period.isEmpty() ? QString() : QStringLiteral("기간: ") + s.period, body);
            y += line;
            if (!s.opening.isEmpty()) {
                text(QRect(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, s.opening, body);
                y += line;
            }
            y += mm(1);
        }
        if (paint)
            painter.drawLine(page.left(), y, page.right(), y);
        row(s.headers, bold, true);
    };
    // The foot takes the last line of the page and the line above it stays blank; rows must end at
    // or above this limit.
    const int bottom = page.bottom() - 2 * line;
    head(true);
    const auto room = [&](int lines) {
        if (y + lines * line <= bottom)
            return;
        // The order matters: the foot belongs to the page being left and needs its number, and
        // only then do the new page, the count and the repeated headers follow.
        foot();
        if (paint)
            device->newPage();
        ++pageNo;
        y = page.top();
        head(false);
    };
    for (const QStringList& r : s.rows) {
        room(1);
        row(r, body, false);
    }
    // Totals and closing balance are reserved together, so a page break cannot separate them. If
    // they do not fit, they move to a new page under repeated headers.
    room(s.totals.isEmpty() ? 1 : 2);
    if (paint)
        painter.drawLine(page.left(), y, page.right(), y);
    if (!s.totals.isEmpty())
        row(s.totals, bold, false);
    if (!s.closing.isEmpty()) {
        text(QRect(page.left(), y, page.width(), line), Qt::AlignRight | Qt::AlignVCenter, s.closing, bold);
        y += line;
    }
    foot();
    return pageNo;
}

void setUp(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
}

} // namespace

int PaintStatement(const Statement& statement, QPagedPaintDevice& device)
{
    // The painter ends when this function returns, which completes the output; a PDF is therefore
    // written by the time the caller sees the page count.
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    // The page count first, so that every foot can say "n / N".
    const int pages = layOut(statement, painter, nullptr, 0);
    layOut(statement, painter, &device, pages);
    return pages;
}

bool SaveStatementPdf(const Statement& statement, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setTitle(statement.title + QLatin1Char(' ') + statement.partner);
    writer.setCreator(QStringLiteral("KIVOII-ADD"));
    writer.setResolution(300);
    setUp(writer);
    // Zero pages means the painter could not start on the writer, as when the file cannot be
    // opened for writing.
    if (PaintStatement(statement, writer) == 0) {
        if (error)
            *error = QStringLiteral("PDF 파일을 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void PreviewStatement(const Statement& statement, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(statement.title + QStringLiteral(" 미리보기"));
    // The preview may ask for the pages repeatedly, and each request measures anew for the printer
    // as it is then set. Capturing the statement by reference holds because exec() blocks until
    // the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&statement](QPrinter* p) { PaintStatement(statement, *p); });
    preview.exec();
}

QString SaveStatementAsked(const Statement& statement, const QString& folder, QWidget* parent)
{
    const QString path = ChooseSavePath(parent, QStringLiteral("PDF로 저장"), QDir(folder).filePath(statement.fileName()),
                                        QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return {};
    QString error;
    if (!SaveStatementPdf(statement, path, &error))
        return error;
    return QStringLiteral("PDF로 저장했습니다: ") + QDir::toNativeSeparators(path);
}
