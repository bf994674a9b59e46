#include "import/XlsChild.h"

#include "import/CellText.h"
#include "import/ImportTexts.h"
#include "import/XlsFrames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstring>
#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

// Under AddressSanitizer the helper reserves terabytes of address space for its shadow memory: an
// address-space limit would stop it at once, so such builds limit processor time only.
#if defined(__SANITIZE_ADDRESS__)
#define KIVOADD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVOADD_ASAN 1
#endif
#endif

namespace {

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }
[[noreturn]] void garbage(const QString& why) { fail(import_text::helperGarbage(why)); }

quint32 u32(const char* p)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(p[i]);
    return v;
}

quint64 u64(const char* p) { return quint64(u32(p)) | quint64(u32(p + 4)) << 32; }

QString freexlError(int code)
{
    // FreeXL's codes (freexl.h): -1 file not found, -2 null argument, -3 invalid handle,
    // -4 insufficient memory, -5 unsupported charset, ..., -16 invalid SST, -17 BIFF workbook not found.
    switch (code) {
    case -1: return QStringLiteral("파일이 없거나 읽을 수 없습니다");
    case -4: return import_text::outOfMemory();
    case -17: return QStringLiteral("엑셀 통합 문서가 들어 있지 않습니다");
    case -16: return QStringLiteral("문자열 표가 손상되었습니다");
    default: return QStringLiteral("손상되었거나 .xls 형식이 아닙니다 (FreeXL %1)").arg(code);
    }
}

} // namespace

QString XlsHelperPath()
{
    const QString fromEnvironment = qEnvironmentVariable("KIVOADD_XLSREAD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("kivoadd_xlsread.exe");
#else
    const QString name = QStringLiteral("kivoadd_xlsread");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void XlsFrameReader::feed(const QByteArray& bytes)
{
    m_pending += bytes;
    qsizetype at = 0;
    if (!m_magic) {
        if (m_pending.size() < xls_frames::kMagicSize)
            return;
        if (std::memcmp(m_pending.constData(), xls_frames::kMagic, xls_frames::kMagicSize) != 0)
            garbage(QStringLiteral("머리가 없습니다"));
        m_magic = true;
        at = xls_frames::kMagicSize;
    }
    while (m_pending.size() - at >= 5) {
        const char* p = m_pending.constData() + at;
        const quint32 size = u32(p + 1);
        if (size > xls_frames::kMaxFrame)
            garbage(QStringLiteral("%1바이트의 조각").arg(size));
        if (m_pending.size() - at - 5 < qsizetype(size))
            break;
        if (m_ended)
            garbage(QStringLiteral("끝 뒤에 자료가 있습니다"));
        frame(p[0], p + 5, size);
        at += 5 + qsizetype(size);
    }
    m_pending.remove(0, at);
}

void XlsFrameReader::frame(char tag, const char* payload, quint32 size)
{
    if (tag == xls_frames::kCell) {
        if (size < 9)
            garbage(QStringLiteral("짧은 칸"));
        const quint32 row = u32(payload);
        const quint32 col = u32(payload + 4);
        const char kind = payload[8];
        const char* value = payload + 9;
        const quint32 valueSize = size - 9;
        if (row >= quint32(kMaxSheetRows) || col >= quint32(kMaxSheetColumns))
            garbage(QStringLiteral("범위 밖의 칸 (%1행 %2열)").arg(row + 1).arg(col + 1));
        QString text;
        switch (kind) {
        case xls_frames::kInteger:
            if (valueSize != 8)
                garbage(QStringLiteral("정수 칸의 길이"));
            text = QString::number(qint64(u64(value)));
            break;
        case xls_frames::kDouble: {
            if (valueSize != 8)
                garbage(QStringLiteral("실수 칸의 길이"));
            const quint64 bits = u64(value);
            double number;
            std::memcpy(&number, &bits, sizeof number);
            text = cell_text::number(number);
            break;
        }
        case xls_frames::kText: text = QString::fromUtf8(value, qsizetype(valueSize)); break;
        // Dates read as "yyyy-mm-dd", as in .xlsx; the time of a date-time is dropped.
        case xls_frames::kDate: text = QString::fromUtf8(value, qsizetype(valueSize)).left(10); break;
        default: garbage(QStringLiteral("모르는 칸 종류 %1").arg(int(quint8(kind))));
        }
        PlaceCell(m_sheet, int(row), int(col), std::move(text));
        ++m_cells;
    } else if (tag == xls_frames::kError) {
        if (size < 4)
            garbage(QStringLiteral("짧은 오류"));
        m_failed = true;
        m_errorCode = int(qint32(u32(payload)));
    } else if (tag == xls_frames::kEnd) {
        if (size != 8)
            garbage(QStringLiteral("끝 조각의 길이"));
        if (u64(payload) != m_cells)
            garbage(QStringLiteral("칸 수가 맞지 않습니다 (%1 / %2)").arg(u64(payload)).arg(m_cells));
        m_ended = true;
    } else {
        garbage(QStringLiteral("모르는 조각 %1").arg(int(quint8(tag))));
    }
}

SheetCells ReadXlsInChild(const QString& path, const XlsChildLimits& limits)
{
    const QString helper = limits.helper.isEmpty() ? XlsHelperPath() : limits.helper;
    if (!QFileInfo(helper).isExecutable())
        fail(import_text::helperMissing(QDir::toNativeSeparators(helper)));
    QProcess process;
    process.setProgram(helper);
    process.setArguments({QDir::toNativeSeparators(path), QStringLiteral("--memory-mb"), QString::number(limits.memoryBytes >> 20),
                          QStringLiteral("--cpu-seconds"), QString::number(limits.cpuSeconds)});
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_UNIX)
    // In the child between fork and exec: only system calls here.
    const rlim_t memory = rlim_t(limits.memoryBytes);
    const rlim_t cpu = rlim_t(limits.cpuSeconds);
    process.setChildProcessModifier([memory, cpu] {
        const rlimit cpuLimit{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef KIVOADD_ASAN
        const rlimit memoryLimit{memory, memory};
        setrlimit(RLIMIT_AS, &memoryLimit);
#else
        (void)memory;
#endif
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
#endif
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        fail(import_text::helperMissing(QDir::toNativeSeparators(helper)));

    const QDeadlineTimer deadline(qint64(limits.wallSeconds) * 1000);
    XlsFrameReader frames;
    qint64 total = 0;
    const auto stop = [&] {
        process.kill();
        process.waitForFinished(5000);
    };
    bool timedOut = false;
    try {
        for (;;) {
            if (process.bytesAvailable() == 0) {
                if (process.state() == QProcess::NotRunning)
                    break;
                if (deadline.hasExpired()) {
                    timedOut = true;
                    break;
                }
                process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 250)));
                if (process.bytesAvailable() == 0 && process.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            const QByteArray chunk = process.read(qint64(1) << 20);
            total += chunk.size();
            if (total > limits.maxOutput)
                fail(import_text::helperOutputTooLarge(limits.maxOutput));
            frames.feed(chunk);
        }
        if (timedOut) {
            stop();
            fail(import_text::helperTimedOut(limits.wallSeconds));
        }
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1000)))) {
            stop();
            fail(import_text::helperTimedOut(limits.wallSeconds));
        }
        frames.feed(process.readAll());
    } catch (...) {
        if (process.state() != QProcess::NotRunning)
            stop();
        throw;
    }

    if (process.exitStatus() == QProcess::CrashExit) {
        // A processor limit reached ends the helper by a signal too; its time tells the two apart.
        if (clock.elapsed() >= qint64(limits.cpuSeconds) * 1000)
            fail(import_text::helperTimedOut(limits.cpuSeconds));
        fail(import_text::helperCrashed(process.exitCode()));
    }
    switch (process.exitCode()) {
    case 0:
        if (!frames.complete())
            garbage(QStringLiteral("중간에 끝났습니다"));
        return frames.take();
    case xls_frames::kExitReadFailed:
        if (frames.failed())
            fail(freexlError(frames.errorCode()));
        garbage(QStringLiteral("이유 없이 실패했습니다"));
    case xls_frames::kExitOutOfMemory: fail(import_text::helperOutOfMemory(limits.memoryBytes));
    default: fail(import_text::helperCrashed(process.exitCode()));
    }
}
