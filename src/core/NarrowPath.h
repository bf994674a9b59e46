#pragma once

#include <QByteArray>
#include <QString>

// A file name for C libraries that open files by a narrow name (libxlsxwriter, FreeXL). Elsewhere
// the file system's encoding. On Windows those libraries call the ANSI file functions: the name in
// the workstation's code page when it holds every character, else the short (8.3) name of the file
// or folder when it exists, which is plain ASCII.
QByteArray NarrowPath(const QString& path);
