/*
 * Packs texts into fixed-size blocks and hands out handles that encode where each one lies, so
 * reading a text back needs no search. add() hashes the bytes as they would be stored, probes a
 * table of handles for an equal text and, on a miss, copies the bytes to the end of the last
 * block. text() and equals() go the other way, both through where(). release() and
 * wantsCompaction() only keep and weigh byte counts; no memory is given back here.
 */
#include "core/GridModelTexts.h"

#include <QHashFunctions>

#include <cstring>

namespace {

// Handle bits from the low end: 0-18 length, 19 the Latin-1 flag, 20-39 byte offset, 40 and up
// block number. Five Latin-1 characters at offset 100 of block 2 give 5 | 1<<19 | 100<<20 | 2<<40.
// These must agree with kLengthBits, kBlockBits and kEmptyHandle in the header.
constexpr std::uint64_t kLengthMask = (std::uint64_t(1) << 19) - 1;
constexpr std::uint64_t kLatin1Bit = std::uint64_t(1) << 19;
constexpr int kOffsetShift = 20;
constexpr std::uint64_t kOffsetMask = (std::uint64_t(1) << 20) - 1;
constexpr int kBlockShift = 40;

// Looked up this many times, a column whose texts were found fewer than one time in eight stops
// looking (voucher numbers: each new).
constexpr std::uint32_t kTrialTexts = 4096;

bool allLatin1(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

GridModelTexts::GridModelTexts() = default;

std::size_t GridModelTexts::bytesAllocated() const
{
    return m_blocks.size() * kBlockSize + m_table.size() * sizeof(std::uint64_t);
}

GridModelTexts::Where GridModelTexts::where(std::uint64_t handle) const
{
    const auto length = static_cast<std::uint32_t>(handle & kLengthMask);
    const bool latin1 = (handle & kLatin1Bit) != 0;
    // The null and empty handles would read as block 0, which may not exist yet, so they must
    // return before m_blocks is indexed.
    if (length == 0)
        return {nullptr, 0, latin1};
    const std::size_t block = static_cast<std::size_t>(handle >> kBlockShift);
    const std::size_t offset = static_cast<std::size_t>((handle >> kOffsetShift) & kOffsetMask);
    return {m_blocks[block].get() + offset, length, latin1};
}

QString GridModelTexts::text(std::uint64_t handle) const
{
    if (handle == kNullHandle)
        return {};
    const Where w = where(handle);
    if (w.length == 0)
        return QString(QLatin1String(""));
    if (w.latin1)
        return QString::fromLatin1(w.bytes, static_cast<qsizetype>(w.length));
    QString text(static_cast<qsizetype>(w.length), Qt::Uninitialized);
    std::memcpy(text.data(), w.bytes, std::size_t(w.length) * 2);
    return text;
}

bool GridModelTexts::equals(std::uint64_t handle, QStringView text) const
{
    const Where w = where(handle);
    if (static_cast<qsizetype>(w.length) != text.size())
        return false;
    if (w.length == 0)
        return true;
    if (w.latin1) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(w.bytes);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].unicode() != bytes[i])
                return false;
        return true;
    }
    // Compared as bytes because a two-byte text can start at an odd offset, after a Latin-1 text
    // of odd length.
    return std::memcmp(w.bytes, text.data(), std::size_t(w.length) * 2) == 0;
}

std::size_t GridModelTexts::hashOf(const char* bytes, std::size_t size)
{
    // The seed is fixed so that grow() gets from the stored bytes the same hash add() got from the
    // image.
    return qHashBits(bytes, size, 0x9e3779b9u);
}

std::uint64_t GridModelTexts::find(QStringView text, bool latin1, std::size_t hash) const
{
    if (m_table.empty())
        return 0;
    const std::size_t mask = m_table.size() - 1;
    // Linear probing. The mask works because the table size is a power of two, and the loop ends
    // because at least half the entries are 0.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t h = m_table[i];
        if (h == 0)
            return 0;
        if (((h & kLatin1Bit) != 0) == latin1 && equals(h, text))
            return h;
    }
}

void GridModelTexts::insertHandle(std::uint64_t handle, std::size_t hash)
{
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = hash & mask;
    while (m_table[i] != 0)
        i = (i + 1) & mask;
    m_table[i] = handle;
    ++m_entries;
}

void GridModelTexts::grow()
{
    // Doubles the table (1024 entries at first) and inserts each handle again, since its place
    // depends on the mask. Hashes are not kept, so they are computed anew from the blocks.
    std::vector<std::uint64_t> old = std::move(m_table);
    m_table.assign(old.empty() ? 1024 : old.size() * 2, 0);
    m_entries = 0;
    for (const std::uint64_t h : old) {
        if (h == 0)
            continue;
        const Where w = where(h);
        insertHandle(h, hashOf(w.bytes, w.latin1 ? w.length : std::size_t(w.length) * 2));
    }
}

bool GridModelTexts::add(QStringView text, bool isNull, int slot, std::uint64_t& handle)
{
    if (text.isEmpty()) {
        handle = isNull ? kNullHandle : kEmptyHandle;
        return true;
    }
    // The longest text, 524287 characters, takes 1048574 bytes at two bytes each, just under a
    // block's 1048576. So whatever passes here fits in one block.
    if (static_cast<std::size_t>(text.size()) > kMaxLength)
        return false;
    const bool latin1 = allLatin1(text);
    const std::size_t bytes = latin1 ? static_cast<std::size_t>(text.size()) : static_cast<std::size_t>(text.size()) * 2;

    // The bytes as they would be stored, for the hash: Latin-1 texts are made in a small buffer.
    char small[256];
    std::unique_ptr<char[]> large;
    const char* image = reinterpret_cast<const char*>(text.data());
    if (latin1) {
        char* out = small;
        if (bytes > sizeof small) {
            large = std::make_unique<char[]>(bytes);
            out = large.get();
        }
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i].unicode());
        image = out;
    }

    SlotStats* stats = nullptr;
    if (slot >= 0) {
        if (static_cast<std::size_t>(slot) >= m_slots.size())
            m_slots.resize(static_cast<std::size_t>(slot) + 1);
        stats = &m_slots[static_cast<std::size_t>(slot)];
    }
    const bool lookUp = !stats || !stats->skip;
    std::size_t hash = 0;
    if (lookUp) {
        hash = hashOf(image, bytes);
        const std::uint64_t found = find(text, latin1, hash);
        if (stats) {
            ++stats->tried;
            if (found)
                ++stats->found;
            // At 4096 look-ups, 511 hits stop the looking (4088 < 4096) and 512 do not. Nothing
            // here clears skip: from then on the column's texts are stored without being found or
            // entered in the table, duplicates included.
            if (stats->tried >= kTrialTexts && stats->found * 8 < stats->tried)
                stats->skip = true;
        }
        if (found) {
            handle = found;
            return true;
        }
    }

    // A text never spans two blocks; the unused tail of the old block is left. m_used starts at
    // kBlockSize, so the first text opens the first block.
    if (m_used + bytes > kBlockSize) {
        if (m_blocks.size() >= kMaxBlocks)
            return false;
        m_blocks.push_back(std::make_unique<char[]>(kBlockSize));
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, image, bytes);
    handle = static_cast<std::uint64_t>(text.size()) | (latin1 ? kLatin1Bit : 0)
             | (static_cast<std::uint64_t>(m_used) << kOffsetShift)
             | (static_cast<std::uint64_t>(m_blocks.size() - 1) << kBlockShift);
    m_used += bytes;
    m_stored += bytes;
    if (lookUp) {
        // Grown before the insert, which needs a free entry: with 512 entries in 1024, the next
        // makes 1026 > 1024 and the table doubles. The hash stays valid, as insertHandle() applies
        // the new mask.
        if ((m_entries + 1) * 2 > m_table.size())
            grow();
        insertHandle(handle, hash);
    }
    return true;
}

void GridModelTexts::release(std::uint64_t handle)
{
    const Where w = where(handle);
    m_dropped += w.latin1 ? w.length : std::size_t(w.length) * 2;
}

bool GridModelTexts::wantsCompaction() const
{
    const std::size_t allocated = m_blocks.size() * kBlockSize;
    // Not before a fifth block exists, so that small stores are never copied. m_dropped can exceed
    // m_stored, because a shared text is stored once but dropped by each cell.
    return allocated > 4 * kBlockSize && m_dropped * 2 > m_stored;
}
