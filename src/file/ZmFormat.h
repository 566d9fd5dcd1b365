#pragma once
// Layout of the resource package "test.zm", shared by the reader (ZmFile) and the zm-pack tool.
// Every integer is an unsigned 32-bit little-endian value; text is UTF-16LE.
//
//   header   ZELMOR_HEADER_SIZE bytes, plain
//   index    iFile_Number entries of ZELMOR_INDEX_SIZE bytes, each byte XORed with ZELMOR_INDEX_KEY
//   data     from ZELMOR_HEADER_SIZE + ZELMOR_INDEX_SIZE * iFile_Number; an entry's iPos counts from here

#include <cstdint>

namespace zmformat {

inline constexpr std::uint32_t ZELMOR_HEADER = 427951139;  // on disk: 23 04 82 19
inline constexpr std::uint32_t ZELMOR_HEADER_SIZE = 80;
inline constexpr std::uint32_t ZELMOR_INDEX_SIZE = 1024;

// One fixed byte for every byte of every index entry. Obfuscation only, never a secret.
inline constexpr std::uint8_t ZELMOR_INDEX_KEY = 0x6B;

// Header fields (byte offsets).
inline constexpr std::uint32_t HEADER_MAGIC_OFFSET = 0;
inline constexpr std::uint32_t HEADER_VERSION_OFFSET = 4;
inline constexpr std::uint32_t HEADER_COUNT_OFFSET = 8;
inline constexpr std::uint32_t HEADER_TYPE_OFFSET = 12;
inline constexpr std::uint32_t HEADER_PASS_OFFSET = 16;
inline constexpr std::uint32_t HEADER_PASS_UNITS = 32;

// Index entry fields (byte offsets, after un-XORing): iPos, iSize, iEtc, iEx1 ... iEx5, strName.
inline constexpr std::uint32_t INDEX_POS_OFFSET = 0;
inline constexpr std::uint32_t INDEX_SIZE_OFFSET = 4;
inline constexpr std::uint32_t INDEX_ETC_OFFSET = 8;
inline constexpr std::uint32_t INDEX_EX1_OFFSET = 12;
inline constexpr std::uint32_t INDEX_EX_COUNT = 5;
inline constexpr std::uint32_t INDEX_NAME_OFFSET = 32;
inline constexpr std::uint32_t INDEX_NAME_UNITS = 496;  // text before the first NUL unit

// Values of iFile_Type; readers accept any.
inline constexpr std::uint32_t ZELMOR_PACK_NONE = 0;
inline constexpr std::uint32_t ZELMOR_PACK_QVK = 1;
inline constexpr std::uint32_t ZELMOR_PACK_QVI = 2;
inline constexpr std::uint32_t ZELMOR_PACK_QVN = 3;
inline constexpr std::uint32_t ZELMOR_PACK_ZM = 4;

// Values of iVersion; readers accept any.
inline constexpr std::uint32_t ZELMOR_VERSION_OLD_1 = 0;
inline constexpr std::uint32_t ZELMOR_VERSION_OLD_2 = 1;
inline constexpr std::uint32_t ZELMOR_VERSION_OLD_3 = 2;
inline constexpr std::uint32_t ZELMOR_VERSION_1 = 3;

static_assert(INDEX_NAME_OFFSET + 2 * INDEX_NAME_UNITS == ZELMOR_INDEX_SIZE);
static_assert(HEADER_PASS_OFFSET + 2 * HEADER_PASS_UNITS == ZELMOR_HEADER_SIZE);

}  // namespace zmformat
