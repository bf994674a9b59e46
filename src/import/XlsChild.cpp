/*
 * Reads a sheet by running a helper program and decoding the tagged, length-prefixed frames it
 * writes to standard output. ReadXlsInChild() starts the helper under memory, processor and
 * wall-clock limits and hands its output in chunks to XlsFrameReader, where feed() cuts out whole
 * frames and frame() places their cells in the sheet. The sheet is given out only after the helper
 * has exited, when the exit code decides between the sheet, the error the helper reported and a
 * message about the helper itself. A failure while reading stops the helper before the exception
 * goes on to the caller.
 */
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
#include <QScopeGuard>

#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif
#if defined(Q_OS_UNIX)
#include <csignal>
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

#if defined(Q_OS_WIN)
// The helper's process put into a job object that holds it to the limits; closing the returned
// handle ends whatever is still running in it. Null when Windows refuses (the helper then holds
// itself to the same limits, and the wall clock still applies).
HANDLE limitProcess(unsigned long pid, long long memoryBytes, int cpuSeconds)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    info.ProcessMemoryLimit = SIZE_T(memoryBytes);
    // The job counts time in units of 100 nanoseconds: 5 seconds become 50,000,000.
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(cpuSeconds) * 10'000'000;
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(pid));
    // The limits are set on the job before the helper joins it, so they hold from the moment it is
    // inside.
    const bool held = child && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) &&
                      AssignProcessToJobObject(job, child);
    // The job keeps hold of the process by itself; this handle was needed only to assign it.
    if (child)
        CloseHandle(child);
    if (!held) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}
#endif

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }
[[noreturn]] void garbage(const QString& why) { fail(import_text::helperGarbage(why)); }

// Builds the value lowest byte first, whatever the machine's byte order or the alignment of p: the
// bytes 10 02 00 00 give 0x210, which is 528.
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
    case -1: return import_text::freexlNoFile();
    case -4: return import_text::outOfMemory();
    case -17: return import_text::freexlNoWorkbook();
    case -16: return import_text::freexlStringsBroken();
    default: return import_text::freexlFailed(code);
    }
}

} // namespace

// The environment variable wins over the program's own folder, and its value is returned
// unchecked; ReadXlsInChild() tests whether the file can be run.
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

// Chunks may break anywhere, so bytes that do not yet make a whole frame wait in m_pending for the
// next call. A frame is one tag byte, four size bytes and the payload. An integer cell has a
// payload of 17 bytes, 22 with its header: when 20 of them are here, the loop stops and keeps
// those 20.
void XlsFrameReader::feed(const QByteArray& bytes)
{
    m_pending += bytes;
    qsizetype at = 0;
    if (!m_magic) {
        if (m_pending.size() < xls_frames::kMagicSize)
            return;
        if (std::memcmp(m_pending.constData(), xls_frames::kMagic, xls_frames::kMagicSize) != 0)
            garbage(import_text::framesNoHeader());
        m_magic = true;
        at = xls_frames::kMagicSize;
    }
    while (m_pending.size() - at >= 5) {
        const char* p = m_pending.constData() + at;
        const quint32 size = u32(p + 1);
        // Tested before waiting for the payload; otherwise a bogus size would let m_pending grow
        // towards it.
        if (size > xls_frames::kMaxFrame)
            garbage(import_text::framesChunkSize(size));
        if (m_pending.size() - at - 5 < qsizetype(size))
            break;
        if (m_ended)
            garbage(import_text::framesAfterEnd());
        frame(p[0], p + 5, size);
        at += 5 + qsizetype(size);
    }
    // The used bytes are cut off once per call, not once per frame, so the remainder is moved only
    // once.
    m_pending.remove(0, at);
}

// feed() has made sure that size bytes are present; each branch still checks that they suffice for
// its own fields before reading them.
void XlsFrameReader::frame(char tag, const char* payload, quint32 size)
{
    if (tag == xls_frames::kCell) {
        if (size < 9)
            garbage(import_text::framesShortCell());
        const quint32 row = u32(payload);
        const quint32 col = u32(payload + 4);
        const char kind = payload[8];
        const char* value = payload + 9;
        const quint32 valueSize = size - 9;
        // Compared as unsigned values, before the casts to int below: 4,294,967,295 is refused
        // here and cannot arrive in PlaceCell() as -1.
        if (row >= quint32(kMaxSheetRows) || col >= quint32(kMaxSheetColumns))
            garbage(import_text::framesCellOutside(row + 1, col + 1));
        QString text;
        bool number = false;
        switch (kind) {
        case xls_frames::kInteger:
            if (valueSize != 8)
                garbage(import_text::framesIntegerLength());
            text = QString::number(qint64(u64(value)));
            number = true;
            break;
        case xls_frames::kDouble: {
            if (valueSize != 8)
                garbage(import_text::framesRealLength());
            const quint64 bits = u64(value);
            double real;
            std::memcpy(&real, &bits, sizeof real);
            text = cell_text::number(real);
            // An infinity or a NaN is placed as text that does not count as a number for its
            // column.
            number = std::isfinite(real);
            break;
        }
        case xls_frames::kText: text = QString::fromUtf8(value, qsizetype(valueSize)); break;
        // Dates read as "yyyy-mm-dd", as in .xlsx; the time of a date-time is dropped.
        case xls_frames::kDate: text = QString::fromUtf8(value, qsizetype(valueSize)).left(10); break;
        default: garbage(import_text::framesUnknownCell(int(quint8(kind))));
        }
        PlaceCell(m_sheet, int(row), int(col), std::move(text), number);
        // Cells that PlaceCell() skips for their empty text count too, because the end frame's
        // total is compared with the cell frames received.
        ++m_cells;
    } else if (tag == xls_frames::kError) {
        if (size < 4)
            garbage(import_text::framesShortError());
        // The error is only recorded here; ReadXlsInChild() reports it once the exit code says
        // that the read failed. The signed cast brings back negative codes: 0xFFFFFFFC is -4.
        m_failed = true;
        m_errorCode = int(qint32(u32(payload)));
    } else if (tag == xls_frames::kEnd) {
        if (size != 8)
            garbage(import_text::framesEndLength());
        if (u64(payload) != m_cells)
            garbage(import_text::framesCellCount(u64(payload), m_cells));
        m_ended = true;
    } else {
        garbage(import_text::framesUnknownChunk(int(quint8(tag))));
    }
}

SheetCells ReadXlsInChild(const QString& path, const XlsChildLimits& limits)
{
    const QString helper = limits.helper.isEmpty() ? XlsHelperPath() : limits.helper;
    if (!QFileInfo(helper).isExecutable())
        fail(import_text::helperMissing(QDir::toNativeSeparators(helper)));
    QProcess process;
    process.setProgram(helper);
    // The shift turns bytes into whole mebibytes: 536,870,912 is passed as 512.
    process.setArguments({QDir::toNativeSeparators(path), QStringLiteral("--memory-mb"), QString::number(limits.memoryBytes >> 20),
                          QStringLiteral("--cpu-seconds"), QString::number(limits.cpuSeconds)});
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_UNIX)
    // In the child between fork and exec: only system calls here.
    const rlim_t memory = rlim_t(limits.memoryBytes);
    const rlim_t cpu = rlim_t(limits.cpuSeconds);
    process.setChildProcessModifier([memory, cpu] {
        // The soft limit sends SIGXCPU, which a process can catch; the hard limit one second later
        // ends it with SIGKILL, which it cannot.
        const rlimit cpuLimit{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef KIVOADD_ASAN
        const rlimit memoryLimit{memory, memory};
        setrlimit(RLIMIT_AS, &memoryLimit);
#else
        (void)memory;
#endif
        // Keeps a helper ended by a signal from leaving a core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
#endif
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        fail(import_text::helperMissing(QDir::toNativeSeparators(helper)));
#if defined(Q_OS_WIN)
    HANDLE job = limitProcess(static_cast<unsigned long>(process.processId()), limits.memoryBytes, limits.cpuSeconds);
    // Declared after process and so destroyed before it: closing the job ends a helper that is
    // still running before QProcess's destructor gets to it.
    const auto closeJob = qScopeGuard([job] {
        if (job)
            CloseHandle(job);
    });
#endif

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
            // The wall clock holds while output keeps coming too, not only while the helper is silent.
            if (deadline.hasExpired() && process.state() != QProcess::NotRunning) {
                timedOut = true;
                break;
            }
            if (process.bytesAvailable() == 0) {
                if (process.state() == QProcess::NotRunning)
                    break;
                // Waits at most 250 ms at a time, so the deadline and the helper's state are
                // looked at again even when no output comes.
                process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 250)));
                // An exit alone does not end the loop: output still buffered goes round again and
                // is counted against maxOutput.
                if (process.bytesAvailable() == 0 && process.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            const QByteArray chunk = process.read(qint64(1) << 20);
            // Counted before decoding, so the chunk that passes the limit is not fed to the
            // reader.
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
        // After a time-out stop() has already run; after a malformed frame or too much output the
        // helper may still be writing. Rethrowing keeps the first reason for the user.
        if (process.state() != QProcess::NotRunning)
            stop();
        throw;
    }

    if (process.exitStatus() == QProcess::CrashExit) {
        // A processor limit reached ends the helper by a signal too (SIGXCPU, then SIGKILL at the
        // hard limit; QProcess gives the signal as the exit code).
#if defined(Q_OS_UNIX)
        if (process.exitCode() == SIGXCPU || process.exitCode() == SIGKILL)
            fail(import_text::helperTimedOut(limits.cpuSeconds));
#endif
        // Elapsed time stands in for processor time, which is not measured here: with a limit of
        // 20 seconds, a crash after 21 is reported as a time-out and one after 3 as a crash.
        if (clock.elapsed() >= qint64(limits.cpuSeconds) * 1000)
            fail(import_text::helperTimedOut(limits.cpuSeconds));
        fail(import_text::helperCrashed(process.exitCode()));
    }
    switch (process.exitCode()) {
    case 0:
        // Exit code 0 is not enough by itself: output that broke off early would otherwise pass
        // for a shorter sheet.
        if (!frames.complete())
            garbage(import_text::framesEndedEarly());
        return frames.take();
    case xls_frames::kExitReadFailed:
        if (frames.failed())
            fail(freexlError(frames.errorCode()));
        // The helper says that the read failed but sent no error frame, so its output is at fault.
        // garbage() and fail() do not return, which is why these cases need no break.
        garbage(import_text::framesFailedWithoutReason());
    case xls_frames::kExitOutOfMemory: fail(import_text::helperOutOfMemory(limits.memoryBytes));
    default:
        // Windows ends a process past its job's processor time with an exit code of its own.
        if (clock.elapsed() >= qint64(limits.cpuSeconds) * 1000)
            fail(import_text::helperTimedOut(limits.cpuSeconds));
        fail(import_text::helperCrashed(process.exitCode()));
    }
}
