/*
 * Keeps a table of text cells in a UTF-8 file: a signature line, a line describing the columns,
 * then one line per row with tabs between the cells. Saving escapes tabs, line breaks and
 * backslashes inside cells, so loading can cut the file into lines before it unescapes anything.
 * Loading replaces the rows held and accepts only a file whose column line equals the one built
 * from the current column list.
 */
#include "core/ServDbFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray Signature = "KIVOADD-SERVDB 1";

// A size of 0 is left out: the line starts with Company:text:50, a tab, then CompID:float.
// Changing a name, type, size or the order in columns() changes this line, and load() then refuses
// files saved before.
QString columnLine()
{
    QStringList parts;
    for (const ServDbFile::Column& c : ServDbFile::columns())
        parts << (c.size > 0 ? QStringLiteral("%1:%2:%3").arg(c.name, c.type).arg(c.size) : c.name + QLatin1Char(':') + c.type);
    return parts.join(QLatin1Char('\t'));
}

QString escape(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar ch : cell) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += ch;
        }
    }
    return out;
}

QStringList splitRow(const QString& line)
{
    QStringList cells{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char('\t')) {
            cells << QString();
        } else if (ch == QLatin1Char('\\') && i + 1 < line.size()) {
            // The character after a backslash is consumed here, so it cannot start another escape:
            // two backslashes and a t give one backslash and a t, not a tab. Characters other than
            // t, n and r stand for themselves.
            const QChar next = line.at(++i);
            cells.last() += next == QLatin1Char('t') ? QChar(u'\t') : next == QLatin1Char('n') ? QChar(u'\n')
                          : next == QLatin1Char('r') ? QChar(u'\r') : next;
        } else {
            cells.last() += ch;
        }
    }
    return cells;
}

} // namespace

const QList<ServDbFile::Column>& ServDbFile::columns()
{
    static const QList<Column> list{
        {QStringLiteral("Company"), QStringLiteral("text"), 50},
        {QStringLiteral("CompID"), QStringLiteral("float"), 0},
        {QStringLiteral("Address"), QStringLiteral("text"), 100},
        {QStringLiteral("State"), QStringLiteral("text"), 2},
        {QStringLiteral("Country"), QStringLiteral("text"), 20},
        {QStringLiteral("Email"), QStringLiteral("text"), 40},
        {QStringLiteral("Contact"), QStringLiteral("text"), 40},
        {QStringLiteral("LoggedBy"), QStringLiteral("text"), 40},
        {QStringLiteral("LoggedOn"), QStringLiteral("date"), 0},
    };
    return list;
}

// Makes the row exactly as wide as columns(), which load() demands: extra cells are dropped,
// missing ones become empty.
void ServDbFile::addRow(const QStringList& cells)
{
    QStringList row = cells.mid(0, columns().size());
    while (row.size() < columns().size())
        row << QString();
    m_rows << row;
}

bool ServDbFile::load(const QString& path)
{
    // The rows go first, so a failed load leaves the table empty rather than with its former rows.
    m_rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    auto line = [&](qsizetype i) { return QString::fromUtf8(lines.value(i)).remove(QLatin1Char('\r')); };
    if (lines.value(0).trimmed() != Signature || line(1) != columnLine()) {
        m_error = QStringLiteral("%1 is not a ServDb table file").arg(path);
        return false;
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The file's last newline leaves an empty piece after split(). A row of empty cells is not
        // lost here, as its tabs keep the line non-empty.
        if (lines.at(i).isEmpty())
            continue;
        const QStringList cells = splitRow(QString::fromUtf8(lines.at(i)));
        if (cells.size() != columns().size()) {
            m_rows.clear();
            m_error = QStringLiteral("%1: row %2 has %3 cells").arg(path).arg(i - 1).arg(cells.size());
            return false;
        }
        m_rows << cells;
    }
    m_error.clear();
    return true;
}

bool ServDbFile::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray out = Signature + '\n' + columnLine().toUtf8() + '\n';
    for (const QStringList& row : m_rows) {
        QStringList cells;
        for (const QString& c : row)
            cells << escape(c);
        out += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    file.write(out);
    // QSaveFile writes to a temporary file that commit() renames over the target, so an earlier
    // file stays whole when writing fails. An error during write() makes commit() fail too.
    if (!file.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ServDbFile::createIfMissing(const QString& path, QString* error)
{
    // An existing file is left as it is, and its contents are not checked.
    if (QFile::exists(path))
        return true;
    ServDbFile empty;
    if (empty.save(path))
        return true;
    if (error)
        *error = empty.error();
    return false;
}
