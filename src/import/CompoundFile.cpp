#include "import/CompoundFile.h"

#include <cstring>

namespace compound_file {

namespace {

constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kEntrySize = 128;
// More entries than any workbook has; a bound on the work a crafted directory can ask for.
constexpr quint32 kMaxEntries = 1u << 20;

quint16 u16(const char* p) { return static_cast<quint16>(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

struct Fault
{
    QString why;
};

[[noreturn]] void fault(const QString& why) { throw Fault{why}; }

class Checker
{
public:
    explicit Checker(const QByteArray& file) : m_file(file) {}

    Layout run()
    {
        header();
        fat();
        const std::vector<quint32> dirChain = chain(m_firstDir, QStringLiteral("디렉터리"), m_used);
        directory(dirChain);
        miniFat();
        streams();
        return std::move(m_layout);
    }

private:
    const char* sector(quint32 s) const { return m_file.constData() + m_sectorSize + qsizetype(s) * m_sectorSize; }

    void header()
    {
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            fault(QStringLiteral("복합 문서 머리가 아닙니다"));
        const char* h = m_file.constData();
        const quint16 major = u16(h + 26);
        const quint16 order = u16(h + 28);
        const quint16 shift = u16(h + 30);
        const quint16 miniShift = u16(h + 32);
        if (order != 0xFFFE)
            fault(QStringLiteral("바이트 순서 표시가 올바르지 않습니다"));
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
            fault(QStringLiteral("판(%1)과 섹터 크기(2^%2)가 맞지 않습니다").arg(major).arg(shift));
        if (miniShift != 6)
            fault(QStringLiteral("작은 섹터 크기(2^%1)가 올바르지 않습니다").arg(miniShift));
        m_sectorSize = 1u << shift;
        if (m_file.size() < qsizetype(m_sectorSize) * 2 && major == 4)
            fault(QStringLiteral("파일이 머리보다 짧습니다"));
        const qint64 body = m_file.size() - qint64(m_sectorSize);
        if (body / m_sectorSize > qint64(0xFFFFFFFA))
            fault(QStringLiteral("파일이 너무 큽니다"));
        m_count = quint32(body / m_sectorSize);
        m_fatCount = u32(h + 44);
        m_firstDir = u32(h + 48);
        m_cutoff = u32(h + 56);
        m_firstMiniFat = u32(h + 60);
        m_miniFatCount = u32(h + 64);
        m_firstDifat = u32(h + 68);
        m_difatCount = u32(h + 72);
        if (m_cutoff != 4096)
            fault(QStringLiteral("작은 스트림 경계(%1)가 올바르지 않습니다").arg(m_cutoff));
        if (m_fatCount == 0 || m_fatCount > m_count)
            fault(QStringLiteral("FAT 섹터 수(%1)가 파일의 섹터 수(%2)와 맞지 않습니다").arg(m_fatCount).arg(m_count));
        if (m_difatCount > m_count || m_miniFatCount > m_count)
            fault(QStringLiteral("DIFAT나 작은 FAT의 섹터 수가 파일보다 큽니다"));
        m_layout.sectorSize = m_sectorSize;
        m_layout.sectorCount = m_count;
        m_used.assign(m_count, false);
    }

    void markUsed(quint32 s, const QString& what)
    {
        if (s >= m_count)
            fault(QStringLiteral("%1 섹터 %2이(가) 파일 밖에 있습니다").arg(what).arg(s));
        if (m_used[s])
            fault(QStringLiteral("%1 섹터 %2이(가) 두 번 쓰입니다").arg(what).arg(s));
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
        const quint32 perDifat = m_sectorSize / 4 - 1;
        while (fatSectors.size() < m_fatCount) {
            if (difat == kEndOfChain || difat == kFree)
                fault(QStringLiteral("DIFAT가 FAT 섹터 %1개를 다 가리키기 전에 끝납니다").arg(m_fatCount));
            if (++difatSeen > m_difatCount)
                fault(QStringLiteral("DIFAT 체인이 머리에 적힌 %1섹터보다 깁니다").arg(m_difatCount));
            markUsed(difat, QStringLiteral("DIFAT"));
            const char* d = sector(difat);
            for (quint32 i = 0; i < perDifat && fatSectors.size() < m_fatCount; ++i)
                fatSectors.push_back(u32(d + 4 * i));
            difat = u32(d + 4 * perDifat);
        }
        for (quint32 s : fatSectors)
            markUsed(s, QStringLiteral("FAT"));
        const quint64 entries = quint64(m_fatCount) * (m_sectorSize / 4);
        if (entries < m_count)
            fault(QStringLiteral("FAT가 파일의 섹터 %1개를 다 담지 못합니다").arg(m_count));
        m_fat.resize(m_count);
        const quint32 perSector = m_sectorSize / 4;
        for (quint32 i = 0; i < m_count; ++i)
            m_fat[i] = u32(sector(fatSectors[i / perSector]) + 4 * (i % perSector));
    }

    // A FAT chain from `first`: every sector in the file, none met before (in this chain or any other
    // marked in `used`), ended by END OF CHAIN. Walks at most the file's sector count.
    std::vector<quint32> chain(quint32 first, const QString& what, std::vector<bool>& used)
    {
        std::vector<quint32> sectors;
        quint32 s = first;
        while (s != kEndOfChain) {
            if (s >= m_count)
                fault(QStringLiteral("%1의 체인이 파일 밖(섹터 %2)을 가리킵니다").arg(what).arg(s));
            if (used[s])
                fault(QStringLiteral("%1의 체인이 섹터 %2에서 고리를 이루거나 다른 체인과 겹칩니다").arg(what).arg(s));
            used[s] = true;
            sectors.push_back(s);
            s = m_fat[s];
            if (s == kFree || s == kFatSector || s == kDifatSector)
                fault(QStringLiteral("%1의 체인이 빈 섹터나 FAT 섹터로 이어집니다").arg(what));
        }
        return sectors;
    }

    void directory(const std::vector<quint32>& dirChain)
    {
        if (dirChain.empty())
            fault(QStringLiteral("디렉터리가 없습니다"));
        const quint64 perSector = m_sectorSize / kEntrySize;
        if (dirChain.size() * perSector > kMaxEntries)
            fault(QStringLiteral("디렉터리 항목이 너무 많습니다"));
        m_entryCount = quint32(dirChain.size() * perSector);
        m_entries.reserve(m_entryCount);
        for (quint32 s : dirChain)
            for (quint64 k = 0; k < perSector; ++k)
                m_entries.push_back(sector(s) + k * kEntrySize);

        for (quint32 i = 0; i < m_entryCount; ++i) {
            const char* e = m_entries[i];
            const quint8 type = quint8(e[66]);
            if (type == 0)
                continue;
            if (type != 1 && type != 2 && type != 5)
                fault(QStringLiteral("디렉터리 항목 %1의 종류(%2)가 올바르지 않습니다").arg(i).arg(type));
            if ((type == 5) != (i == 0))
                fault(QStringLiteral("뿌리 항목이 첫 자리에 하나만 있어야 합니다"));
            const quint16 nameBytes = u16(e + 64);
            if (nameBytes > 64 || nameBytes % 2 != 0)
                fault(QStringLiteral("디렉터리 항목 %1의 이름 길이(%2)가 올바르지 않습니다").arg(i).arg(nameBytes));
            for (int link : {68, 72, 76}) {
                const quint32 to = u32(e + link);
                if (to != kNoStream && to >= m_entryCount)
                    fault(QStringLiteral("디렉터리 항목 %1이(가) 없는 항목 %2을(를) 가리킵니다").arg(i).arg(to));
            }
        }
        if (quint8(m_entries[0][66]) != 5)
            fault(QStringLiteral("뿌리 항목이 없습니다"));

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
                if (seen[to])
                    fault(QStringLiteral("디렉터리 나무가 항목 %1에서 고리를 이룹니다").arg(to));
                if (quint8(m_entries[to][66]) == 0)
                    fault(QStringLiteral("디렉터리 나무가 빈 항목 %1을(를) 가리킵니다").arg(to));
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
        const quint64 miniStreamSize = entrySize(root);
        const quint32 rootStart = u32(root + 116);
        if (miniStreamSize == 0) {
            m_miniStream = {};
        } else {
            m_miniStream = chain(rootStart, QStringLiteral("작은 스트림 보관소"), m_used);
            if (quint64(m_miniStream.size()) * m_sectorSize < miniStreamSize)
                fault(QStringLiteral("작은 스트림 보관소가 적힌 크기보다 짧습니다"));
        }
        m_layout.miniSectorCount = quint32(std::min<quint64>(miniStreamSize / 64, quint64(m_miniStream.size()) * (m_sectorSize / 64)));
        if (m_miniFatCount == 0 && (m_firstMiniFat == kEndOfChain || m_firstMiniFat == kFree))
            return;
        const std::vector<quint32> miniFatChain = chain(m_firstMiniFat, QStringLiteral("작은 FAT"), m_used);
        if (miniFatChain.size() != m_miniFatCount)
            fault(QStringLiteral("작은 FAT의 길이가 머리에 적힌 %1섹터와 다릅니다").arg(m_miniFatCount));
        const quint32 perSector = m_sectorSize / 4;
        m_miniFat.reserve(miniFatChain.size() * perSector);
        for (quint32 s : miniFatChain)
            for (quint32 k = 0; k < perSector; ++k)
                m_miniFat.push_back(u32(sector(s) + 4 * k));
    }

    std::vector<quint32> miniChain(quint32 first, const QString& what)
    {
        std::vector<quint32> sectors;
        quint32 s = first;
        while (s != kEndOfChain) {
            if (s >= m_layout.miniSectorCount || s >= m_miniFat.size())
                fault(QStringLiteral("%1의 작은 체인이 보관소 밖(작은 섹터 %2)을 가리킵니다").arg(what).arg(s));
            if (m_miniUsed[s])
                fault(QStringLiteral("%1의 작은 체인이 작은 섹터 %2에서 고리를 이루거나 겹칩니다").arg(what).arg(s));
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
            stream.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), std::max(0, nameBytes / 2 - 1));
            stream.size = entrySize(e);
            if (stream.size > quint64(m_file.size()))
                fault(QStringLiteral("스트림 \"%1\"의 크기(%2)가 파일보다 큽니다").arg(stream.name).arg(stream.size));
            const quint32 start = u32(e + 116);
            if (stream.size == 0) {
                // An empty stream owns no sector.
            } else if (stream.size < m_cutoff) {
                stream.mini = true;
                stream.sectors = miniChain(start, stream.name);
                if (quint64(stream.sectors.size()) * 64 < stream.size)
                    fault(QStringLiteral("스트림 \"%1\"이(가) 적힌 크기보다 짧습니다").arg(stream.name));
            } else {
                stream.sectors = chain(start, QStringLiteral("스트림 \"%1\"").arg(stream.name), m_used);
                if (quint64(stream.sectors.size()) * m_sectorSize < stream.size)
                    fault(QStringLiteral("스트림 \"%1\"이(가) 적힌 크기보다 짧습니다").arg(stream.name));
            }
            if (stream.name == QLatin1String("Workbook") || stream.name == QLatin1String("Book"))
                workbook = true;
            m_layout.streams.push_back(std::move(stream));
        }
        if (!workbook)
            fault(QStringLiteral("엑셀 통합 문서 스트림(Workbook)이 없습니다"));
    }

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
