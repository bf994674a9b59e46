#pragma once

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

// The parts of a zip package (an .xlsx), each opened as a stream that inflates as it is read, so a
// large sheet never sits in memory whole. Our own reader over zlib: QuaZip brings its own copy of the
// minizip functions, which clash with the system minizip that libxlsxwriter (the export) calls, so
// both cannot live in one program.
class ZipArchive
{
public:
    // Reads the central directory; throws std::runtime_error with the reason when the file is no zip.
    explicit ZipArchive(const QString& path);

    // The part of that name (names compared without regard to case, as Excel does), opened for
    // reading; null when the package has none. Throws std::runtime_error for a compression method
    // other than stored or deflated, for a part that would inflate beyond `limit` bytes, and for one
    // that inflates more than kMaxRatio times its compressed size (past the first kRatioFloor bytes):
    // the size the package declares is held to while inflating, so a part never gives more.
    std::unique_ptr<QIODevice> open(const QString& name, qint64 limit) const;

    static constexpr qint64 kMaxRatio = 200;
    static constexpr qint64 kRatioFloor = qint64(4) << 20;

private:
    struct Entry
    {
        QString name;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 localOffset = 0;
    };
    QString m_path;
    std::vector<Entry> m_entries;
};
