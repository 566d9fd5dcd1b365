#pragma once
// Builds a resource package in memory: the header, the scrambled index and the entries' data back to
// back in the order given (the first entry at iPos 0).

#include <cstdint>
#include <string>
#include <vector>

namespace zmpack {

struct ZmPackItem {
    std::string name;  // UTF-8; stored as UTF-16LE
    std::vector<std::uint8_t> data;
};

struct ZmPackResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; otherwise names the faulty item
    bool ok() const { return error.empty(); }
};

// Refuses empty, malformed, over-long (more than 496 UTF-16 units), NUL-containing and duplicate
// names, and data that does not fit the format's 32-bit positions and sizes.
ZmPackResult packZm(const std::vector<ZmPackItem>& items);

}  // namespace zmpack
