#include "stage/sys/Memory.h"

#include <unistd.h>

#include <fstream>

namespace stage {

std::optional<int64_t> residentBytes() {
    // statm counts pages: total size, then resident.
    std::ifstream statm("/proc/self/statm");
    int64_t totalPages = 0;
    int64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return std::nullopt;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    return residentPages * pageSize;
}

}  // namespace stage
