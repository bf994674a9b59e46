#pragma once

#include "import/WorkbookReader.h"

#include <QByteArray>
#include <QString>

// A legacy .xls read by the helper program kivoadd_xlsread in a process of its own: a crash, a
// time-out, a memory limit reached or output that is not what the helper writes all become a Korean
// reason (std::runtime_error), never the program's end.
struct XlsChildLimits
{
    QString helper;                            // empty: XlsHelperPath()
    qint64 memoryBytes = qint64(1) << 30;      // address space of the helper
    int cpuSeconds = 60;                       // processor time of the helper
    int wallSeconds = 90;                      // then the helper is killed
    qint64 maxOutput = qint64(1) << 30;        // bytes of frames read at most
};

// kivoadd_xlsread beside the program (".exe" on Windows); the environment's KIVOADD_XLSREAD, when
// set, names another (the test programs live in another folder than the helper).
QString XlsHelperPath();

// Reads the first sheet of the file at path through the helper. Throws std::runtime_error.
SheetCells ReadXlsInChild(const QString& path, const XlsChildLimits& limits = {});

// The helper's frames, read as they arrive; every length, position and count is checked. Throws
// std::runtime_error with the Korean reason.
class XlsFrameReader
{
public:
    void feed(const QByteArray& bytes);
    // The end frame was read and its count agrees: the sheet is complete.
    bool complete() const { return m_ended; }
    // The reader's error code and note of an error frame, when one came.
    bool failed() const { return m_failed; }
    int errorCode() const { return m_errorCode; }
    SheetCells take() { return std::move(m_sheet); }

private:
    void frame(char tag, const char* payload, quint32 size);

    QByteArray m_pending;
    bool m_magic = false;
    bool m_ended = false;
    bool m_failed = false;
    int m_errorCode = 0;
    quint64 m_cells = 0;
    SheetCells m_sheet;
};
