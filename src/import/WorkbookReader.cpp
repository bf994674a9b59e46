/*
 * Checks a path, chooses the reader by the file's first eight bytes and gathers the outcome in one
 * WorkbookRead. The readers report failure by throwing; that is turned here into an error text
 * naming the file, so the caller only tests ok. ok is set only after a reader has returned.
 */
#include "import/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

QString cannotRead(const QString& path, const QString& why)
{
    return QStringLiteral("\"%1\" 파일을 엑셀 통합 문서로 읽을 수 없습니다: %2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

WorkbookRead ReadWorkbook(const QString& path)
{
    WorkbookRead read;
    QFile file(path);
    if (path.trimmed().isEmpty()) {
        read.error = QStringLiteral("엑셀 파일의 전체경로를 넣어 주십시오.");
        return read;
    }
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        read.error = cannotRead(path, QFileInfo::exists(path) ? QStringLiteral("파일을 열 수 없습니다") : QStringLiteral("파일이 없습니다"));
        return read;
    }
    // The contents decide, not the extension: a workbook saved as .xls by a newer Excel is a zip.
    const QByteArray magic = file.read(8);
    // Closed before the readers run, since they get the path and open the file themselves.
    file.close();
    try {
        if (magic.startsWith("PK\x03\x04"))
            read.sheet = ReadXlsx(path);
        else if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            read.sheet = ReadXls(path);
        else {
            // An empty file matches neither signature and gets its own reason.
            read.error = cannotRead(path, magic.isEmpty() ? QStringLiteral("빈 파일입니다")
                                                          : QStringLiteral(".xlsx도 .xls도 아닌 파일입니다"));
            return read;
        }
    } catch (const std::exception& e) {
        read.error = cannotRead(path, QString::fromStdString(e.what()));
        read.sheet = {};
        return read;
    }
    read.ok = true;
    return read;
}
