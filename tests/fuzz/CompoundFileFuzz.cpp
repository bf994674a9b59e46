// The compound-file check on any bytes. Beyond not crashing: a file it accepts can be walked by a
// plain reader of its own (written here, apart from the check) without going out of the file or
// round in circles: every stream's chain, followed sector by sector through the FAT (or the mini
// FAT), ends within the sector count, lies inside the file, covers the stream's size, is the chain
// the check reported and shares no sector with another stream.
#include "FuzzCheck.h"

#include "import/CompoundFile.h"

#include <cstdint>
#include <set>

namespace {

quint32 u32(const QByteArray& b, qint64 at)
{
    FUZZ_CHECK(at >= 0 && at + 4 <= b.size(), "read at " + fuzzcheck::show(at));
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

constexpr quint32 kEnd = 0xFFFFFFFE;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    compound_file::Layout layout;
    const QString why = compound_file::Check(file, &layout);
    FUZZ_CHECK(why == compound_file::Check(file), fuzzcheck::show(why));
    if (!why.isEmpty())
        return 0;

    const qint64 ss = layout.sectorSize;
    FUZZ_CHECK(ss == 512 || ss == 4096, fuzzcheck::show(ss));
    FUZZ_CHECK(layout.sectorCount == quint64((file.size() - ss) / ss), fuzzcheck::show(qint64(layout.sectorCount)));
    const qint64 count = layout.sectorCount;
    const auto offset = [&](quint32 s) { return ss + qint64(s) * ss; };

    // The FAT as a plain reader finds it: the header's list, then the DIFAT sectors.
    const quint32 fatSectors = u32(file, 44);
    std::vector<quint32> fat;
    {
        std::vector<quint32> where;
        for (quint32 i = 0; i < 109 && where.size() < fatSectors; ++i)
            where.push_back(u32(file, 76 + 4 * i));
        quint32 difat = u32(file, 68);
        for (qint64 steps = 0; where.size() < fatSectors; ++steps) {
            FUZZ_CHECK(steps < count && difat < count, "DIFAT walk " + fuzzcheck::show(qint64(difat)));
            for (qint64 i = 0; i < ss / 4 - 1 && where.size() < fatSectors; ++i)
                where.push_back(u32(file, offset(difat) + 4 * i));
            difat = u32(file, offset(difat) + ss - 4);
        }
        for (quint32 s : where) {
            FUZZ_CHECK(s < count, "FAT sector " + fuzzcheck::show(qint64(s)));
            for (qint64 i = 0; i < ss / 4; ++i)
                fat.push_back(u32(file, offset(s) + 4 * i));
        }
    }
    FUZZ_CHECK(qint64(fat.size()) >= count, fuzzcheck::show(qint64(fat.size())));

    // The mini FAT and the mini stream's sectors (the root entry's chain).
    const quint32 firstDir = u32(file, 48);
    FUZZ_CHECK(firstDir < count, fuzzcheck::show(qint64(firstDir)));
    const auto walk = [&](quint32 first) {
        std::vector<quint32> chain;
        for (quint32 s = first; s != kEnd; s = fat[s]) {
            FUZZ_CHECK(s < count && qint64(chain.size()) < count, "chain at " + fuzzcheck::show(qint64(s)));
            FUZZ_CHECK(offset(s) + ss <= file.size(), "sector inside the file " + fuzzcheck::show(qint64(s)));
            chain.push_back(s);
        }
        return chain;
    };
    const quint64 rootSize = u32(file, offset(firstDir) + 120) | (ss == 4096 ? quint64(u32(file, offset(firstDir) + 124)) << 32 : 0);
    const std::vector<quint32> root = rootSize > 0 ? walk(u32(file, offset(firstDir) + 116)) : std::vector<quint32>();
    std::vector<quint32> miniFat;
    if (u32(file, 64) > 0)
        for (quint32 s : walk(u32(file, 60)))
            for (qint64 i = 0; i < ss / 4; ++i)
                miniFat.push_back(u32(file, offset(s) + 4 * i));

    std::set<quint32> taken, miniTaken;
    bool workbook = false;
    for (const compound_file::Stream& stream : layout.streams) {
        workbook = workbook || stream.name == QLatin1String("Workbook") || stream.name == QLatin1String("Book");
        FUZZ_CHECK(stream.size <= quint64(file.size()), fuzzcheck::show(stream.name));
        if (stream.size == 0)
            continue;
        std::vector<quint32> chain;
        if (stream.mini) {
            FUZZ_CHECK(!stream.sectors.empty(), fuzzcheck::show(stream.name));
            for (quint32 s = stream.sectors.front(); s != kEnd; s = miniFat[s]) {
                FUZZ_CHECK(s < layout.miniSectorCount && s < miniFat.size() && chain.size() <= layout.miniSectorCount,
                           "mini chain of " + fuzzcheck::show(stream.name));
                // The mini sector lies in a sector of the root's chain, inside the file.
                const quint64 byte = quint64(s) * 64;
                FUZZ_CHECK(byte / quint64(ss) < root.size(), fuzzcheck::show(stream.name));
                FUZZ_CHECK(offset(root[byte / quint64(ss)]) + ss <= file.size(), fuzzcheck::show(stream.name));
                FUZZ_CHECK(miniTaken.insert(s).second, "mini sector shared " + fuzzcheck::show(qint64(s)));
                chain.push_back(s);
            }
            FUZZ_CHECK(quint64(chain.size()) * 64 >= stream.size, fuzzcheck::show(stream.name));
        } else {
            FUZZ_CHECK(!stream.sectors.empty(), fuzzcheck::show(stream.name));
            chain = walk(stream.sectors.front());
            for (quint32 s : chain)
                FUZZ_CHECK(taken.insert(s).second, "sector shared " + fuzzcheck::show(qint64(s)));
            FUZZ_CHECK(quint64(chain.size()) * quint64(ss) >= stream.size, fuzzcheck::show(stream.name));
        }
        FUZZ_CHECK(chain == stream.sectors, "the chain reported " + fuzzcheck::show(stream.name));
    }
    FUZZ_CHECK(workbook, QByteArray("an accepted file holds a workbook stream"));
    return 0;
}
