/*
 * Finds the parts of a zip file through its central directory and gives each one out as a
 * forward-only stream. The constructor reads the directory once into a list of entries; open()
 * looks a name up there, checks the declared sizes, locates the data behind the local header and
 * hands them to a device that inflates on demand. Trouble found while opening is thrown, whereas
 * trouble met while reading comes back as -1 with an error string. The size and checksum are
 * settled only when the stream's end is reached, so a reader must read on until it gets 0 or -1.
 */
#include "import/ZipArchive.h"

#include "import/ImportTexts.h"

#include <QFile>
#include <QVariant>

#include <zlib.h>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Zip numbers are little-endian. The quint8 casts matter because char may be signed, and a byte of
// 0x80 or more would otherwise spread its sign bits over the result. The bytes 50 4B 03 04 give
// 0x4B50 and 0x0403, which u32 joins to 0x04034B50.
quint16 u16(const char* p) { return static_cast<quint16>(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

// One part, inflated (or copied, when stored) as it is read, its checksum verified at its end.
class PartDevice : public QIODevice
{
public:
    PartDevice(const QString& path, quint64 dataOffset, quint64 compressedSize, quint64 size, quint32 crc, bool deflated)
        : m_file(path), m_remaining(compressedSize), m_left(size), m_crc(crc), m_deflated(deflated)
    {
        // Both unbuffered: the readers ask for large blocks, which would otherwise pass through
        // QIODevice's ring buffer, allocated afresh for each.
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !m_file.seek(static_cast<qint64>(dataOffset)))
            fail(import_text::zipCannotReopen());
        m_stream.zalloc = Z_NULL;
        m_stream.zfree = Z_NULL;
        m_stream.opaque = Z_NULL;
        // Negative window bits tell zlib to expect raw deflate data, as a zip stores it, with no
        // zlib header or trailer. zlib therefore verifies no checksum itself, and readData has to.
        if (m_deflated && inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            fail(import_text::zipCannotInflate());
        m_input.resize(64 * 1024);
        // Lets a reader size its buffer once.
        setProperty("partSize", QVariant::fromValue(static_cast<qlonglong>(size)));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override
    {
        // Only a deflated part initialised the zlib stream, so only then is there state to
        // release.
        if (m_deflated)
            inflateEnd(&m_stream);
    }
    bool isSequential() const override { return true; }

protected:
    // Gives up to maxSize bytes, 0 once the part has ended, and -1 from the first failure on.
    // Bytes from earlier calls have already been handed out when a bad checksum shows up, so a
    // reader must not treat them as good before the end is reached.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        if (maxSize <= 0 || m_ended)
            return 0;
        qint64 produced = 0;
        if (!m_deflated) {
            const qint64 want = static_cast<qint64>(std::min<quint64>(m_remaining, quint64(maxSize)));
            const qint64 n = m_file.read(data, want);
            // No bytes although some were wanted means that the file ends before the part does. An
            // empty stored part wants 0 bytes, passes this test and ends at once.
            if (n < 0 || (want > 0 && n == 0))
                return failed(import_text::readError());
            m_remaining -= quint64(n);
            produced = n;
            m_ended = m_remaining == 0;
        } else {
            m_stream.next_out = reinterpret_cast<Bytef*>(data);
            // zlib counts in uInt, so one call offers it at most 1 GiB of room; a larger request
            // just gets a shorter read.
            m_stream.avail_out = static_cast<uInt>(std::min<qint64>(maxSize, 1 << 30));
            while (m_stream.avail_out > 0 && !m_ended) {
                // Compressed input left over from the last call is used up first. Refilling
                // earlier would overwrite bytes that zlib has not yet consumed.
                if (m_stream.avail_in == 0) {
                    const qint64 want = static_cast<qint64>(std::min<quint64>(m_remaining, quint64(m_input.size())));
                    const qint64 n = want > 0 ? m_file.read(m_input.data(), want) : 0;
                    if (n < 0 || (want > 0 && n == 0))
                        return failed(import_text::readError());
                    m_remaining -= quint64(n);
                    m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
                    m_stream.avail_in = static_cast<uInt>(n);
                }
                const uInt before = m_stream.avail_out;
                const int rc = inflate(&m_stream, Z_NO_FLUSH);
                // Z_BUF_ERROR means that zlib could make no progress. It is tolerated only while
                // the file still holds compressed bytes of this part, because the next turn
                // refills the input.
                if (rc == Z_STREAM_END)
                    m_ended = true;
                else if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_stream.avail_in == 0 && m_remaining > 0))
                    return failed(import_text::zipDataBroken());
                if (rc == Z_BUF_ERROR && m_remaining == 0 && m_stream.avail_in == 0 && before == m_stream.avail_out)
                    return failed(import_text::zipDataEndsEarly());
            }
            produced = static_cast<qint64>(reinterpret_cast<char*>(m_stream.next_out) - data);
        }
        m_check = crc32(m_check, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(produced));
        // Must come before the subtraction, which is unsigned and would wrap. With 100 bytes left,
        // a block of 101 fails here, so a part cannot run on past its declared size.
        if (quint64(produced) > m_left)
            return failed(import_text::zipSizeMismatch());
        m_left -= quint64(produced);
        // A deflated read that fills the buffer exactly may not have met the end marker yet; the
        // next call then produces 0 bytes, sets m_ended and makes this check.
        if (m_ended && (m_left != 0 || m_check != m_crc))
            return failed(import_text::zipCrcMismatch());
        return produced;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 failed(const QString& why)
    {
        m_failed = true;
        setErrorString(why);
        return -1;
    }

    // The device's own handle, so that several parts can be read side by side and a part may
    // outlive the ZipArchive.
    QFile m_file;
    z_stream m_stream{};
    QByteArray m_input;
    quint64 m_remaining;  // compressed bytes not yet read from the file
    quint64 m_left;       // bytes the part should still give
    quint32 m_crc;
    uLong m_check = crc32(0L, Z_NULL, 0);
    bool m_deflated;
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace

ZipArchive::ZipArchive(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(import_text::cannotOpen());
    // The end-of-directory record sits in the last 22 bytes plus a comment of up to 64 KiB.
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, 22 + 65535);
    file.seek(size - tail);
    const QByteArray end = file.read(tail);
    qsizetype at = -1;
    // Searching backwards picks the record nearest the end of the file. Starting 22 bytes before
    // the end keeps the fixed fields inside the buffer, and a file shorter than that skips the
    // loop and is refused as no zip.
    for (qsizetype i = end.size() - 22; i >= 0; --i)
        if (end.at(i) == 'P' && end.at(i + 1) == 'K' && end.at(i + 2) == 5 && end.at(i + 3) == 6) {
            at = i;
            break;
        }
    if (at < 0)
        fail(import_text::notZip());
    const char* eocd = end.constData() + at;
    const quint16 count = u16(eocd + 10);
    const quint32 dirSize = u32(eocd + 12);
    const quint32 dirOffset = u32(eocd + 16);
    if (count == 0xFFFF || dirOffset == 0xFFFFFFFF)
        fail(import_text::zip64());
    // The sum is taken in 64 bits, since two 32-bit values could wrap round and seem to fit.
    if (qint64(dirOffset) + qint64(dirSize) > size || !file.seek(dirOffset))
        fail(import_text::zipDirectoryOutside());
    const QByteArray dir = file.read(dirSize);
    qsizetype p = 0;
    for (int i = 0; i < count; ++i) {
        // Also catches a directory that was read short or holds fewer entries than the record
        // counts.
        if (p + 46 > dir.size() || u32(dir.constData() + p) != 0x02014b50)
            fail(import_text::zipDirectoryBroken());
        const char* h = dir.constData() + p;
        Entry e;
        e.method = u16(h + 10);
        e.crc = u32(h + 16);
        e.compressedSize = u32(h + 20);
        e.size = u32(h + 24);
        const quint16 nameLength = u16(h + 28);
        const quint16 extraLength = u16(h + 30);
        const quint16 commentLength = u16(h + 32);
        e.localOffset = u32(h + 42);
        if (p + 46 + nameLength > dir.size())
            fail(import_text::zipDirectoryBroken());
        e.name = QString::fromUtf8(h + 46, nameLength);
        m_entries.push_back(std::move(e));
        // The extra field and comment are skipped unread; if they run past the directory, the
        // check on the following entry fails. A name of 10 bytes with 4 extra bytes moves p on by
        // 60.
        p += 46 + nameLength + extraLength + commentLength;
    }
}

std::unique_ptr<QIODevice> ZipArchive::open(const QString& name, qint64 limit) const
{
    QString wanted = name;
    if (wanted.startsWith(QLatin1Char('/')))
        wanted.remove(0, 1);
    // The first match wins when names repeat or differ only in case.
    for (const Entry& e : m_entries) {
        if (e.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (e.method != 0 && e.method != 8)
            fail(import_text::zipMethod(e.name, e.method));
        if (e.size > quint64(limit))
            fail(import_text::partTooLarge(e.name, qint64(e.size), limit));
        // The division drops the remainder: 1 MiB of compressed data may declare anything below
        // 201 MiB. The max() avoids dividing by zero when the compressed size is 0.
        if (e.size > quint64(kRatioFloor) && e.size / std::max<quint64>(e.compressedSize, 1) > quint64(kMaxRatio))
            fail(import_text::partRatioTooHigh(e.name, qint64(e.size), qint64(e.compressedSize), kMaxRatio));
        QFile file(m_path);
        char local[30];
        if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(e.localOffset)) || file.read(local, 30) != 30 ||
            u32(local) != 0x04034b50)
            fail(import_text::zipPartHeaderBroken(e.name));
        // The name and extra lengths come from the local header because its extra field may differ
        // in length from the directory's. The sizes and checksum stay those of the directory, as a
        // local header may leave them zero.
        const quint64 data = e.localOffset + 30 + u16(local + 26) + u16(local + 28);
        if (data + e.compressedSize > quint64(file.size()))
            fail(import_text::zipPartOutside(e.name));
        return std::make_unique<PartDevice>(m_path, data, e.compressedSize, e.size, e.crc, e.method == 8);
    }
    return nullptr;
}
