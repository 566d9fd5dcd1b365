#pragma once
// How much memory the process holds, for the player's memory check and the benchmarks.

#include <cstdint>
#include <istream>
#include <optional>

namespace stage {

// Private memory in bytes (clean and dirty pages no other process maps): what the process itself
// costs, without the shared libraries' pages; nothing when the system does not say.
std::optional<int64_t> privateBytes();
// The sum of every "Private_Clean:" and "Private_Dirty:" line (kB) of smaps or smaps_rollup text.
std::optional<int64_t> privateBytesIn(std::istream& smaps);

}  // namespace stage
