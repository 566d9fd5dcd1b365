/*
 * Builds the package in two passes. The first validates every item, converts its name and sums the
 * data sizes, so an error returns before any byte is produced. The second fills the zeroed index
 * slots while appending data behind them; names[i] stays in step with items[i].
 */
#include "zm-pack/ZmPack.h"

#include <limits>
#include <optional>
#include <set>

#include "file/ZmFormat.h"
#include "zm-pack/Utf16.h"

namespace zmpack {
namespace {

using namespace zmformat;

// Held in 64 bits so that sums beyond the 32-bit range can be compared without wrapping.
constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

void putU32(std::uint8_t* at, std::uint32_t value) {
    // Low byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putUtf16(std::uint8_t* at, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        at[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        at[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// Returns the converted name, or sets error and returns nothing. The malformed case must be tested
// before the branches that dereference units.
std::optional<std::u16string> checkedName(const std::string& name, std::string& error) {
    auto units = utf8ToUtf16(name);
    if (name.empty()) {
        error = "an entry name is empty";
    } else if (!units) {
        error = "entry name \"" + name + "\" is not valid UTF-8";
    } else if (units->find(u'\0') != std::u16string::npos) {
        error = "entry name \"" + name + "\" contains a NUL character";
    } else if (units->size() > INDEX_NAME_UNITS) {
        // The limit counts UTF-16 units, so a character outside the basic plane uses two. A name
        // that fills the field exactly is accepted.
        error = "entry name \"" + name + "\" is longer than " + std::to_string(INDEX_NAME_UNITS) +
                " UTF-16 units";
    } else {
        return units;
    }
    return std::nullopt;
}

void writeHeader(std::vector<std::uint8_t>& out, std::uint32_t count) {
    putU32(&out[HEADER_MAGIC_OFFSET], ZELMOR_HEADER);
    putU32(&out[HEADER_VERSION_OFFSET], ZELMOR_VERSION_1);
    putU32(&out[HEADER_COUNT_OFFSET], count);
    putU32(&out[HEADER_TYPE_OFFSET], ZELMOR_PACK_ZM);
}

void writeIndexEntry(std::uint8_t* entry, std::uint32_t pos, std::uint32_t size,
                     const std::u16string& name) {
    putU32(entry + INDEX_POS_OFFSET, pos);
    putU32(entry + INDEX_SIZE_OFFSET, size);
    putUtf16(entry + INDEX_NAME_OFFSET, name);
    // XOR covers the whole entry, including the zeros after a short name, so it must run once,
    // after all fields are written.
    for (std::uint32_t i = 0; i < ZELMOR_INDEX_SIZE; ++i) entry[i] ^= ZELMOR_INDEX_KEY;
}

}  // namespace

ZmPackResult packZm(const std::vector<ZmPackItem>& items) {
    ZmPackResult result;
    if (items.size() > kMaxU32) {
        result.error = "too many entries";
        return result;
    }
    std::vector<std::u16string> names;
    std::set<std::string> seen;
    std::uint64_t dataSize = 0;
    for (const auto& item : items) {
        auto name = checkedName(item.name, result.error);
        if (!name) return result;
        // Comparing the UTF-8 bytes is enough: strict decoding gives different byte strings
        // different UTF-16 names. Case is significant.
        if (!seen.insert(item.name).second) {
            result.error = "entry name \"" + item.name + "\" is given twice";
            return result;
        }
        // At this point dataSize is the item's start position. Only that start and the item's own
        // size must fit 32 bits, so the last entry's data may end past 4 GiB.
        if (dataSize > kMaxU32 || item.data.size() > kMaxU32) {
            result.error = "entry \"" + item.name + "\" lies beyond the 4 GiB the format can address";
            return result;
        }
        dataSize += item.data.size();
        names.push_back(std::move(*name));
    }

    const std::uint64_t indexEnd = ZELMOR_HEADER_SIZE + std::uint64_t{ZELMOR_INDEX_SIZE} * items.size();
    // The zero fill matters: writeIndexEntry leaves the rest of the name field untouched.
    result.bytes.assign(indexEnd, 0);
    result.bytes.reserve(indexEnd + dataSize);
    writeHeader(result.bytes, static_cast<std::uint32_t>(items.size()));
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(items[i].data.size());
        writeIndexEntry(&result.bytes[ZELMOR_HEADER_SIZE + ZELMOR_INDEX_SIZE * i], pos, size, names[i]);
        result.bytes.insert(result.bytes.end(), items[i].data.begin(), items[i].data.end());
        // Positions count from the end of the index: sizes 10 and 5 give positions 0 and 10. A
        // wrap here can only follow the last item, since the first pass refuses any item starting
        // beyond the range.
        pos += size;
    }
    return result;
}

}  // namespace zmpack
