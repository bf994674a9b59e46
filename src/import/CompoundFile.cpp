/*
 * Walks the structure of an OLE compound file held in memory and, when it is consistent, yields a
 * layout that lists its streams with their sectors. Check runs one Checker, whose steps go from
 * the header to the FAT, the directory, the mini FAT and the streams, each relying on values the
 * earlier ones have read and bounded. Regular sectors are claimed in one shared usage map, so two
 * structures cannot hold the same sector. The first inconsistency throws a Fault, which Check
 * turns into the returned message.
 */
#include "import/CompoundFile.h"

#include "import/ImportTexts.h"

#include <cstring>

namespace compound_file {

namespace {

// The four sector markers lie above the largest sector count header() accepts, so a marker can't
// be mistaken for a sector number.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kEntrySize = 128;
// More entries than any workbook has; a bound on the work a crafted directory can ask for.
constexpr quint32 kMaxEntries = 1u << 20;

// Little-endian reads. Going through quint8 keeps a byte above 0x7F from being sign-extended: FE
// FF gives 0xFFFE.
quint16 u16(const char* p) { return static_cast<quint16>(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

struct Fault
{
    QString why;
};

[[noreturn]] void fault(const QString& why) { throw Fault{why}; }

// Serves for one run: run() moves the layout out, and the usage maps keep their marks.
class Checker
{
public:
    explicit Checker(const QByteArray& file) : m_file(file) {}

    Layout run()
    {
        header();
        fat();
        // The directory chain can only be followed once fat() has filled m_fat.
        const std::vector<quint32> dirChain = chain(m_firstDir, import_text::compoundDirectory(), m_used);
        directory(dirChain);
        miniFat();
        streams();
        return std::move(m_layout);
    }

private:
    // The header takes up one whole sector, so sector 0 starts at m_sectorSize; with 512-byte
    // sectors, sector 3 starts at byte 2048. The caller must have checked s against m_count.
    const char* sector(quint32 s) const { return m_file.constData() + m_sectorSize + qsizetype(s) * m_sectorSize; }

    void header()
    {
        // The 512 bytes cover every header field read below and the 109 FAT sector numbers that
        // fat() reads from offset 76 to the end.
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            fault(import_text::compoundNoHeader());
        const char* h = m_file.constData();
        const quint16 major = u16(h + 26);
        const quint16 order = u16(h + 28);
        const quint16 shift = u16(h + 30);
        const quint16 miniShift = u16(h + 32);
        if (order != 0xFFFE)
            fault(import_text::compoundByteOrder());
        // The shift is the power of two of the sector size: 9 gives 512 bytes, 12 gives 4096.
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
            fault(import_text::compoundVersion(major, shift));
        // A shift of 6 means 64-byte mini sectors, the size miniFat() and streams() have written
        // into their arithmetic.
        if (miniShift != 6)
            fault(import_text::compoundMiniSectorSize(miniShift));
        m_sectorSize = 1u << shift;
        if (m_file.size() < qsizetype(m_sectorSize) * 2 && major == 4)
            fault(import_text::compoundShorterThanHeader());
        const qint64 body = m_file.size() - qint64(m_sectorSize);
        if (body / m_sectorSize > qint64(0xFFFFFFFA))
            fault(import_text::compoundTooLarge());
        // The division drops a partial sector at the end: 1600 bytes with 512-byte sectors leave a
        // body of 1088, so 2 sectors count and a link to sector 2 is refused.
        m_count = quint32(body / m_sectorSize);
        m_fatCount = u32(h + 44);
        m_firstDir = u32(h + 48);
        m_cutoff = u32(h + 56);
        m_firstMiniFat = u32(h + 60);
        m_miniFatCount = u32(h + 64);
        m_firstDifat = u32(h + 68);
        m_difatCount = u32(h + 72);
        if (m_cutoff != 4096)
            fault(import_text::compoundCutoff(m_cutoff));
        // Also bounds the reserve in fat() by the real size of the file.
        if (m_fatCount == 0 || m_fatCount > m_count)
            fault(import_text::compoundFatCount(m_fatCount, m_count));
        if (m_difatCount > m_count || m_miniFatCount > m_count)
            fault(import_text::compoundDifatTooLong());
        m_layout.sectorSize = m_sectorSize;
        m_layout.sectorCount = m_count;
        m_used.assign(m_count, false);
    }

    void markUsed(quint32 s, const QString& what)
    {
        // The range test has to come first, as it guards the index into m_used.
        if (s >= m_count)
            fault(import_text::compoundSectorOutside(what, s));
        if (m_used[s])
            fault(import_text::compoundSectorTwice(what, s));
        m_used[s] = true;
    }

    void fat()
    {
        // The FAT's own sectors: 109 in the header, the rest through the DIFAT chain.
        std::vector<quint32> fatSectors;
        fatSectors.reserve(m_fatCount);
        const char* h = m_file.constData();
        for (quint32 i = 0; i < 109 && fatSectors.size() < m_fatCount; ++i)
            fatSectors.push_back(u32(h + 76 + 4 * i));
        quint32 difat = m_firstDifat;
        quint32 difatSeen = 0;
        // The last slot of a DIFAT sector holds the number of the next one, which leaves 127 FAT
        // sector numbers in 512 bytes. With 120 FAT sectors, 109 come from the header and 11 from
        // the first DIFAT sector.
        const quint32 perDifat = m_sectorSize / 4 - 1;
        while (fatSectors.size() < m_fatCount) {
            if (difat == kEndOfChain || difat == kFree)
                fault(import_text::compoundDifatShort(m_fatCount));
            if (++difatSeen > m_difatCount)
                fault(import_text::compoundDifatLong(m_difatCount));
            markUsed(difat, QStringLiteral("DIFAT"));
            const char* d = sector(difat);
            for (quint32 i = 0; i < perDifat && fatSectors.size() < m_fatCount; ++i)
                fatSectors.push_back(u32(d + 4 * i));
            difat = u32(d + 4 * perDifat);
        }
        // Must run before the FAT is read: it proves that each number lies in the file, which the
        // sector() calls below need.
        for (quint32 s : fatSectors)
            markUsed(s, QStringLiteral("FAT"));
        const quint64 entries = quint64(m_fatCount) * (m_sectorSize / 4);
        if (entries < m_count)
            fault(import_text::compoundFatShort(m_count));
        // Entries beyond the last sector of the file are left out, so m_fat and m_used have the
        // same length and one test against m_count covers both.
        m_fat.resize(m_count);
        const quint32 perSector = m_sectorSize / 4;
        // With 128 entries per sector, the entry of sector 300 is number 44 in the FAT sector at
        // index 2.
        for (quint32 i = 0; i < m_count; ++i)
            m_fat[i] = u32(sector(fatSectors[i / perSector]) + 4 * (i % perSector));
    }

    // A FAT chain from `first`: every sector in the file, none met before (in this chain or any other
    // marked in `used`), ended by END OF CHAIN. Walks at most the file's sector count.
    std::vector<quint32> chain(quint32 first, const QString& what, std::vector<bool>& used)
    {
        std::vector<quint32> sectors;
        quint32 s = first;
        // A chain that starts with the end marker gives an empty list; the callers compare the
        // length with what they need.
        while (s != kEndOfChain) {
            if (s >= m_count)
                fault(import_text::compoundChainOutside(what, s));
            if (used[s])
                fault(import_text::compoundChainLoop(what, s));
            used[s] = true;
            sectors.push_back(s);
            s = m_fat[s];
            // These markers would fail the range test on the next turn anyway; testing here gives
            // the more exact message.
            if (s == kFree || s == kFatSector || s == kDifatSector)
                fault(import_text::compoundChainIntoFree(what));
        }
        return sectors;
    }

    void directory(const std::vector<quint32>& dirChain)
    {
        if (dirChain.empty())
            fault(import_text::compoundNoDirectory());
        const quint64 perSector = m_sectorSize / kEntrySize;
        if (dirChain.size() * perSector > kMaxEntries)
            fault(import_text::compoundTooManyEntries());
        m_entryCount = quint32(dirChain.size() * perSector);
        m_entries.reserve(m_entryCount);
        // Entries are kept as pointers into the file's bytes, numbered in chain order, which is
        // the numbering the links use.
        for (quint32 s : dirChain)
            for (quint64 k = 0; k < perSector; ++k)
                m_entries.push_back(sector(s) + k * kEntrySize);

        for (quint32 i = 0; i < m_entryCount; ++i) {
            const char* e = m_entries[i];
            const quint8 type = quint8(e[66]);
            if (type == 0)
                continue;
            if (type != 1 && type != 2 && type != 5)
                fault(import_text::compoundEntryType(i, type));
            // The root (type 5) must be entry 0, and entry 0 can't be a storage or a stream.
            if ((type == 5) != (i == 0))
                fault(import_text::compoundRootPlace());
            const quint16 nameBytes = u16(e + 64);
            if (nameBytes > 64 || nameBytes % 2 != 0)
                fault(import_text::compoundEntryNameLength(i, nameBytes));
            // Left sibling, right sibling and child. Bounding them here lets the tree walk below
            // index m_entries directly.
            for (int link : {68, 72, 76}) {
                const quint32 to = u32(e + link);
                if (to != kNoStream && to >= m_entryCount)
                    fault(import_text::compoundEntryLinkOutside(i, to));
            }
        }
        // The loop skips unused entries, so an entry 0 of type 0 would get past it.
        if (quint8(m_entries[0][66]) != 5)
            fault(import_text::compoundNoRoot());

        // The tree: every entry reached once from the root, by an explicit stack.
        std::vector<bool> seen(m_entryCount, false);
        std::vector<quint32> stack{0};
        seen[0] = true;
        while (!stack.empty()) {
            const quint32 i = stack.back();
            stack.pop_back();
            for (int link : {68, 72, 76}) {
                const quint32 to = u32(m_entries[i] + link);
                if (to == kNoStream)
                    continue;
                // An entry is marked when it is pushed, so it enters the stack at most once and
                // the walk ends even if links form a circle.
                if (seen[to])
                    fault(import_text::compoundTreeLoop(to));
                if (quint8(m_entries[to][66]) == 0)
                    fault(import_text::compoundTreeIntoFree(to));
                seen[to] = true;
                stack.push_back(to);
            }
        }
    }

    quint64 entrySize(const char* e) const
    {
        // Version 3 files keep the size in 32 bits; the high half may hold anything.
        const quint64 low = u32(e + 120);
        return m_sectorSize == 512 ? low : low | quint64(u32(e + 124)) << 32;
    }

    void miniFat()
    {
        const char* root = m_entries[0];
        // In the root entry, size and start sector describe the mini stream, the store that holds
        // the 64-byte sectors of small streams.
        const quint64 miniStreamSize = entrySize(root);
        const quint32 rootStart = u32(root + 116);
        if (miniStreamSize == 0) {
            m_miniStream = {};
        } else {
            m_miniStream = chain(rootStart, import_text::compoundMiniStore(), m_used);
            if (quint64(m_miniStream.size()) * m_sectorSize < miniStreamSize)
                fault(import_text::compoundMiniStoreShort());
        }
        m_layout.miniSectorCount = quint32(std::min<quint64>(miniStreamSize / 64, quint64(m_miniStream.size()) * (m_sectorSize / 64)));
        // With no mini FAT, m_miniFat stays empty and miniChain() refuses the first mini sector
        // asked for.
        if (m_miniFatCount == 0 && (m_firstMiniFat == kEndOfChain || m_firstMiniFat == kFree))
            return;
        const std::vector<quint32> miniFatChain = chain(m_firstMiniFat, import_text::compoundMiniFat(), m_used);
        if (miniFatChain.size() != m_miniFatCount)
            fault(import_text::compoundMiniFatLength(m_miniFatCount));
        const quint32 perSector = m_sectorSize / 4;
        m_miniFat.reserve(miniFatChain.size() * perSector);
        for (quint32 s : miniFatChain)
            for (quint32 k = 0; k < perSector; ++k)
                m_miniFat.push_back(u32(sector(s) + 4 * k));
    }

    // Works as chain() does, but on mini sector numbers, with m_miniFat for the links and
    // m_miniUsed for the marks.
    std::vector<quint32> miniChain(quint32 first, const QString& what)
    {
        std::vector<quint32> sectors;
        quint32 s = first;
        while (s != kEndOfChain) {
            // Two limits: the first guards m_miniUsed, the second m_miniFat. The free marker
            // exceeds both and so ends up here as well.
            if (s >= m_layout.miniSectorCount || s >= m_miniFat.size())
                fault(import_text::compoundMiniChainOutside(what, s));
            if (m_miniUsed[s])
                fault(import_text::compoundMiniChainLoop(what, s));
            m_miniUsed[s] = true;
            sectors.push_back(s);
            s = m_miniFat[s];
        }
        return sectors;
    }

    void streams()
    {
        m_miniUsed.assign(m_layout.miniSectorCount, false);
        bool workbook = false;
        for (quint32 i = 1; i < m_entryCount; ++i) {
            const char* e = m_entries[i];
            if (quint8(e[66]) != 2)
                continue;
            Stream stream;
            const quint16 nameBytes = u16(e + 64);
            // The byte count includes the closing zero character: "Workbook" is stored with 18
            // bytes, giving 9 - 1 = 8 characters. A count of 0 gives an empty name instead of -1,
            // which fromUtf16 would take as "find the end yourself".
            stream.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), std::max(0, nameBytes / 2 - 1));
            stream.size = entrySize(e);
            if (stream.size > quint64(m_file.size()))
                fault(import_text::compoundStreamTooLarge(stream.name, stream.size));
            const quint32 start = u32(e + 116);
            if (stream.size == 0) {
                // An empty stream owns no sector.
            } else if (stream.size < m_cutoff) {
                // Below the cutoff of 4096 the start is a mini sector number, from 4096 on a
                // regular one. A stream of 1000 bytes needs at least 16 mini sectors (1024 bytes).
                stream.mini = true;
                stream.sectors = miniChain(start, stream.name);
                if (quint64(stream.sectors.size()) * 64 < stream.size)
                    fault(import_text::compoundStreamShort(stream.name));
            } else {
                stream.sectors = chain(start, import_text::compoundStream(stream.name), m_used);
                // Only a chain that is too short is refused; one with spare sectors passes.
                if (quint64(stream.sectors.size()) * m_sectorSize < stream.size)
                    fault(import_text::compoundStreamShort(stream.name));
            }
            // Excel 97 and later name the stream "Workbook", Excel 5 and 95 "Book". The comparison
            // is case-sensitive.
            if (stream.name == QLatin1String("Workbook") || stream.name == QLatin1String("Book"))
                workbook = true;
            m_layout.streams.push_back(std::move(stream));
        }
        if (!workbook)
            fault(import_text::compoundNoWorkbook());
    }

    // Held by reference, and m_entries points into its bytes, so the array must outlive the
    // checker and stay unchanged.
    const QByteArray& m_file;
    Layout m_layout;
    quint32 m_sectorSize = 0;
    quint32 m_count = 0;
    quint32 m_fatCount = 0, m_firstDir = 0, m_cutoff = 0, m_firstMiniFat = 0, m_miniFatCount = 0, m_firstDifat = 0,
            m_difatCount = 0;
    std::vector<quint32> m_fat;
    std::vector<bool> m_used;
    std::vector<const char*> m_entries;
    quint32 m_entryCount = 0;
    std::vector<quint32> m_miniStream;
    std::vector<quint32> m_miniFat;
    std::vector<bool> m_miniUsed;
};

} // namespace

// Returns a null string on success, else the reason. The layout is written only on success and may
// be null when the caller wants just the verdict. Exceptions other than Fault, such as a failed
// allocation, pass through.
QString Check(const QByteArray& file, Layout* layout)
{
    try {
        Layout found = Checker(file).run();
        if (layout)
            *layout = std::move(found);
        return QString();
    } catch (const Fault& f) {
        return f.why;
    }
}

} // namespace compound_file
