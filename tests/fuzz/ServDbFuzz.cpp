// "ServDb.cds": loading any bytes is safe and either fails with a reason or gives full rows; a loaded
// table saves and loads back equal, and saving is stable; rows of any text (tabs, line breaks and
// backslashes included) save and load back equal.
#include "FuzzCheck.h"

#include "core/ServDbFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using fuzzcheck::show;

namespace {

QString tempPath(const char* name)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        fuzzcheck::fail("temporary folder", __FILE__, __LINE__, dir.errorString().toUtf8());
    return dir.filePath(QString::fromLatin1(name));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fuzzcheck::fail("write the input file", __FILE__, __LINE__, path.toUtf8());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray showRows(const QList<QStringList>& rows)
{
    QByteArray out;
    for (const QStringList& row : rows) {
        out += "\n  row:";
        for (const QString& cell : row)
            out += ' ' + show(cell);
    }
    return out;
}

// Saves the table, loads it back into a new one and checks the rows are the same; the saved bytes.
QByteArray saveAndReload(const ServDbFile& table, const QByteArray& input)
{
    const QString saved = tempPath("saved.cds");
    FUZZ_CHECK(table.save(saved), show(input) + " save: " + table.error().toUtf8());
    ServDbFile back;
    FUZZ_CHECK(back.load(saved), show(input) + " reload: " + back.error().toUtf8());
    FUZZ_CHECK(back.rows() == table.rows(),
               show(input) + "\nsaved:" + showRows(table.rows()) + "\nread back:" + showRows(back.rows()));
    return readFile(saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype columnCount = ServDbFile::columns().size();

    // The input as a file.
    const QString path = tempPath("input.cds");
    writeFile(path, input);
    ServDbFile loaded;
    if (loaded.load(path)) {
        FUZZ_CHECK(loaded.error().isEmpty(), show(input));
        for (const QStringList& row : loaded.rows())
            FUZZ_CHECK(row.size() == columnCount, show(input) + showRows(loaded.rows()));
        const QByteArray first = saveAndReload(loaded, input);
        ServDbFile again;
        FUZZ_CHECK(again.load(tempPath("saved.cds")), show(input));
        const QByteArray second = saveAndReload(again, input);
        FUZZ_CHECK(first == second, show(input) + "\nfirst save " + show(first) + "\nsecond save " + show(second));
    } else {
        FUZZ_CHECK(!loaded.error().isEmpty() && loaded.rows().isEmpty(), show(input));
    }

    // The input as rows: U+001E ends a row, U+001F a cell; short rows are padded, long ones cut.
    ServDbFile made;
    QList<QStringList> expected;
    const QString text = QString::fromUtf8(input);
    if (!text.isEmpty()) {
        for (const QString& line : text.split(QChar(0x1E))) {
            const QStringList cells = line.split(QChar(0x1F));
            made.addRow(cells);
            QStringList row = cells.mid(0, columnCount);
            while (row.size() < columnCount)
                row << QString();
            expected << row;
        }
    }
    FUZZ_CHECK(made.rows() == expected, show(input) + "\nexpected:" + showRows(expected) + "\nheld:" + showRows(made.rows()));
    saveAndReload(made, input);
    return 0;
}
