#pragma once
// Maps a request path to a file under the served root, refusing anything that could escape it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mediaserver {

// "a/b.bin" and "/a/b.bin" name the same request path (the form the fault tables are keyed by).
std::string requestPathKey(const std::string& path);

// Nothing for a NUL byte, a ".." component, a path that is absolute once its leading '/' is
// dropped, or a path without the leading '/'.
std::optional<std::filesystem::path> resolveUnderRoot(const std::filesystem::path& root,
                                                      std::string_view requestPath);

}  // namespace mediaserver
