// Undo files of the balance rewrites: the input is a file's content, as anyone may leave it in the
// undo folder; after a line "--part--" comes the content of the part file beside it (the entries a
// run appended one line each), which is absent without that line. Loading either refuses it with a
// message naming the file (a part's name holds its file's), or gives a run whose every partner has
// a code, a side (customer or supplier), plain column names each once, the code and side columns
// when it has rows, and rows as wide as its columns. The value check of a restore, given the input
// as a value, binds only what the column holds: an amount in plain decimal form within the column's
// range and decimals that checks again to itself, a text within its length.
#include "FuzzCheck.h"

#include "core/Cp949.h"
#include "core/UndoFile.h"
#include "ledger/BalanceColumns.h"
#include "ledger/BalanceUndo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>

using fuzzcheck::show;

namespace {

const QString& folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("undo"));
    if (!dir.isValid() || !QDir().mkpath(path))
        fuzzcheck::fail("temporary folder", __FILE__, __LINE__, dir.errorString().toUtf8());
    return path;
}

void writeInput(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        fuzzcheck::fail("write the input file", __FILE__, __LINE__, path.toUtf8());
}

void checkLoad(const QByteArray& content)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("20990101-000000-000-00.json"));
    const QString partPath = path + QLatin1String(undo_file::PartSuffix);
    static const QByteArray partLine("\n--part--\n");
    const qsizetype split = content.indexOf(partLine);
    writeInput(path, split < 0 ? content : content.left(split));
    if (split < 0)
        QFile::remove(partPath);
    else
        writeInput(partPath, content.mid(split + partLine.size()));
    QString error;
    const std::optional<LoadedUndo> undo = LoadLastUndo(folder(), &error);
    if (!undo) {
        FUZZ_CHECK(error.contains(QFileInfo(path).fileName()), show(content) + "\nrefused without naming the file: " + show(error));
        return;
    }
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    FUZZ_CHECK(undo->run.backend == BackendKind::Firebird || undo->run.backend == BackendKind::SqlServer, show(content));
    FUZZ_CHECK(!undo->run.database.isEmpty(), show(content));
    for (const PartnerBalanceSnapshot& p : undo->run.partners) {
        FUZZ_CHECK(!p.code.isEmpty(), show(content));
        FUZZ_CHECK(p.kind == LedgerKind::SalesCustomer || p.kind == LedgerKind::PurchaseSupplier, show(content));
        QStringList seen;
        for (const QString& c : p.columns) {
            FUZZ_CHECK(plain.match(c).hasMatch(), show(content) + "\ncolumn " + show(c));
            FUZZ_CHECK(!seen.contains(c.toUpper()), show(content) + "\ncolumn twice " + show(c));
            seen << c.toUpper();
        }
        if (!p.rows.empty())
            FUZZ_CHECK(seen.contains(QStringLiteral("BUYERCD")) && seen.contains(QStringLiteral("JAGB")), show(content));
        for (const QStringList& row : p.rows)
            FUZZ_CHECK(row.size() == p.columns.size(), show(content));
    }
}

void checkValue(const QString& value)
{
    static const StoredColumn shapes[] = {
        FirebirdStoredColumn(QStringLiteral("A"), 8, 0, 0, 0, false),     // INTEGER
        FirebirdStoredColumn(QStringLiteral("A"), 16, 18, -2, 0, false),  // NUMERIC(18,2)
        FirebirdStoredColumn(QStringLiteral("A"), 16, 0, 0, 0, false),    // BIGINT
        SqlServerStoredColumn(QStringLiteral("A"), QStringLiteral("numeric"), 18, 0, 0, false),
        FirebirdStoredColumn(QStringLiteral("A"), 37, 0, 0, 6, false),    // VARCHAR(6)
        SqlServerStoredColumn(QStringLiteral("A"), QStringLiteral("nvarchar"), 0, 0, 6, true),
    };
    for (const StoredColumn& column : shapes) {
        for (BalanceRole role : {BalanceRole::Amount, BalanceRole::Other, BalanceRole::Date}) {
            const CheckedValue checked = CheckRestoreValue(column, role, value, QStringLiteral("S1"), LedgerKind::PurchaseSupplier);
            if (!checked.refusal.isEmpty() || checked.isNull)
                continue;
            const QByteArray where = show(value) + " into " + show(column.type);
            if (column.kind == StoredColumn::Kind::Number) {
                const std::optional<ExactDecimal> d = ParseExactDecimal(checked.text);
                FUZZ_CHECK(d && d->text() == checked.text, where + " bound " + show(checked.text));
                FUZZ_CHECK(d->fraction.size() <= column.scale, where + " bound " + show(checked.text));
                bool ok = false;
                const qlonglong whole = d->whole.toLongLong(&ok);
                FUZZ_CHECK(ok && whole <= column.wholeLimit, where + " bound " + show(checked.text));
                const CheckedValue again = CheckRestoreValue(column, role, checked.text, QStringLiteral("S1"), LedgerKind::PurchaseSupplier);
                FUZZ_CHECK(again.refusal.isEmpty() && again.text == checked.text, where + " bound " + show(checked.text));
            } else if (column.kind == StoredColumn::Kind::Text) {
                const qsizetype length = column.unicodeLength ? checked.text.size()
                                                              : static_cast<qsizetype>(cp949::encodeStrict(checked.text).size());
                FUZZ_CHECK(length <= column.length, where);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkLoad(content);
    checkValue(QString::fromUtf8(content.left(80)));
    return 0;
}
