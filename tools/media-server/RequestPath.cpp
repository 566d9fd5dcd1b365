/*
 * Checks request paths as text, without touching the disk, before joining them to the served root.
 */
#include "media-server/RequestPath.h"

#include <algorithm>

namespace mediaserver {
namespace {

bool hasParentComponent(std::string_view relative) {
    // The loop also runs when start equals the size, so the last component is tested: "a/.."
    // yields "a", then "..". A name such as "a..b" passes.
    std::size_t start = 0;
    while (start <= relative.size()) {
        const auto end = std::min(relative.find('/', start), relative.size());
        if (relative.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string requestPathKey(const std::string& path) { return path.starts_with('/') ? path : "/" + path; }

std::optional<std::filesystem::path> resolveUnderRoot(const std::filesystem::path& root,
                                                      std::string_view requestPath) {
    if (!requestPath.starts_with('/') || requestPath.find('\0') != std::string_view::npos) return std::nullopt;
    const auto relative = requestPath.substr(1);
    // Joining an absolute path would discard root, so "//x" is refused here.
    if (relative.starts_with('/') || hasParentComponent(relative)) return std::nullopt;
    return root / std::filesystem::path(relative);
}

}  // namespace mediaserver
