#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The texts of a GridModel's cells, packed one after another in blocks that never move, each text
// kept once (a name on every line of a history is stored a single time). A text is known by a
// 56-bit handle that fits in a cell beside its tag. Texts of Latin-1 only (codes, numbers, dates)
// take a byte a character.
//
// Nothing is freed one by one: release() counts what was dropped, and the model copies what is
// still in use into a fresh store (compaction) once most of the store is dropped.
class GridModelTexts
{
public:
    // A handle: the length (19 bits), a Latin-1 flag, the place in its block (20 bits), the block
    // (16 bits). No stored text is empty, so the lengths of 0 are free for these two.
    static constexpr std::uint64_t kNullHandle = 0;                         // a null QString
    static constexpr std::uint64_t kEmptyHandle = std::uint64_t(1) << 19;  // an empty, not null, one

    GridModelTexts();

    // The handle of `text`, stored when it is new. False when it cannot be kept here (longer than a
    // handle can tell, or the store is full): the caller keeps such a text elsewhere. `slot` is the
    // writer's column, whose texts skip the look-up for an equal one once they prove mostly unique.
    bool add(QStringView text, bool isNull, int slot, std::uint64_t& handle);
    QString text(std::uint64_t handle) const;
    bool equals(std::uint64_t handle, QStringView text) const;
    // A cell stopped using the text: counted towards the next compaction.
    void release(std::uint64_t handle);

    // Most of what is stored is no longer used (or the counting says so: shared texts count once for
    // each cell that drops them).
    bool wantsCompaction() const;
    std::size_t bytesStored() const { return m_stored; }
    std::size_t bytesAllocated() const;

private:
    static constexpr int kBlockBits = 20;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;
    static constexpr int kLengthBits = 19;
    static constexpr std::uint32_t kMaxLength = (1u << kLengthBits) - 1;
    static constexpr std::size_t kMaxBlocks = std::size_t(1) << 16;

    struct Where
    {
        const char* bytes;
        std::uint32_t length;  // in characters
        bool latin1;
    };
    Where where(std::uint64_t handle) const;
    static std::size_t hashOf(const char* bytes, std::size_t size);
    std::uint64_t find(QStringView text, bool latin1, std::size_t hash) const;
    void insertHandle(std::uint64_t handle, std::size_t hash);
    void grow();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = kBlockSize;  // bytes used in the last block (full: none yet)
    std::size_t m_stored = 0;
    std::size_t m_dropped = 0;
    // Open addressing over handles (0: free), at most half full.
    std::vector<std::uint64_t> m_table;
    std::size_t m_entries = 0;
    // Per writer column: texts looked up and found, to stop looking where nearly all are new.
    struct SlotStats
    {
        std::uint32_t tried = 0;
        std::uint32_t found = 0;
        bool skip = false;
    };
    std::vector<SlotStats> m_slots;
};
