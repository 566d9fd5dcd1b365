/*
 * Reads the kernel's memory accounting for this process and sums its private pages. privateBytes
 * tries the candidate files in turn, and privateBytesIn parses whichever one opens, failing as a
 * whole on a malformed entry.
 */
#include "stage/sys/Memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace stage {

std::optional<int64_t> privateBytesIn(std::istream& smaps) {
    int64_t kilobytes = 0;
    bool found = false;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.starts_with("Private_Clean:") && !line.starts_with("Private_Dirty:")) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        int64_t value = 0;
        std::string unit;
        // One malformed private line voids the whole result, so a partial sum is never reported.
        if (!(fields >> value >> unit) || unit != "kB" || value < 0) return std::nullopt;
        kilobytes += value;
        found = true;
    }
    // Tells text with no private lines from a true total of 0. Lines of 12 kB and 30 kB give 42 *
    // 1024 = 43008.
    if (!found) return std::nullopt;
    return kilobytes * 1024;
}

std::optional<int64_t> privateBytes() {
    // The rollup is one short record; older kernels only have the per-mapping list, which sums the same.
    for (const char* file : {"/proc/self/smaps_rollup", "/proc/self/smaps"}) {
        std::ifstream smaps(file);
        if (!smaps) continue;
        // A file that opens but yields no total falls through to the next one.
        if (const auto bytes = privateBytesIn(smaps)) return bytes;
    }
    return std::nullopt;
}

}  // namespace stage
