#pragma once

// How kivoadd_xlsread hands a sheet to the program: plain C++, shared by both sides.
//
// The output starts with kMagic, then frames: a tag byte, the payload's length (4 bytes, little
// endian), the payload. A cell frame holds row and column (4 bytes each, 0-based), a kind byte and
// the value: 8 bytes of a little-endian integer or double, or UTF-8 text to the frame's end. An error
// frame holds the reader's code (4 bytes, signed) and a note. The end frame holds the number of cell
// frames sent (8 bytes); output without it was cut short. The reader of the frames trusts nothing:
// every length, position and count is checked against the limits below.
#include <cstdint>

namespace xls_frames {

inline constexpr char kMagic[] = "KXLS1\n";
inline constexpr int kMagicSize = 6;

inline constexpr char kCell = 'C';
inline constexpr char kError = 'E';
inline constexpr char kEnd = 'Z';

inline constexpr char kInteger = 'I';
inline constexpr char kDouble = 'F';
inline constexpr char kText = 'S';
inline constexpr char kDate = 'D';

// An .xls cell holds at most 32,767 characters: four bytes each in UTF-8, with room to spare.
inline constexpr std::uint32_t kMaxFrame = 256 * 1024;

// The helper's exit codes beside 0.
inline constexpr int kExitReadFailed = 1;  // an error frame says why
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutOfMemory = 3;

} // namespace xls_frames
