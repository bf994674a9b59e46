#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The structure of a compound file (the container of a legacy .xls), checked by us before any
// library reads it: FreeXL trusts the sector chains and sizes it finds, so a crafted file sends it
// reading past its buffers or allocating without end. Plain bounds checks, no recursion, each chain
// walked at most once over a bitmap of the sectors, so a check ends within the file's sector count.
namespace compound_file {

struct Stream
{
    QString name;
    quint64 size = 0;
    bool mini = false;               // held in the mini stream (smaller than the cut-off)
    std::vector<quint32> sectors;    // its chain: sectors, or mini sectors when mini
};

struct Layout
{
    quint32 sectorSize = 0;
    quint32 sectorCount = 0;         // whole sectors in the file after the header
    quint32 miniSectorCount = 0;     // mini sectors the root entry's stream holds
    std::vector<Stream> streams;     // every stream entry of the directory, in directory order
};

// Empty when the file is a sound compound file holding a workbook stream ("Workbook" or "Book"):
// the header and its sector sizes as the format allows them, the FAT (through the header and the
// DIFAT chain), the directory, the mini FAT and every stream's chain in range, loop-free and not
// shared, every stream no larger than its chain, the directory tree free of loops. Otherwise the
// reason, in Korean. `layout`, when given, receives what was found.
QString Check(const QByteArray& file, Layout* layout = nullptr);

} // namespace compound_file
