#pragma once
// How much memory the process holds, for the player's memory check and the benchmarks.

#include <cstdint>
#include <optional>

namespace stage {

// Resident set size in bytes; nothing when the system does not say.
std::optional<int64_t> residentBytes();

}  // namespace stage
