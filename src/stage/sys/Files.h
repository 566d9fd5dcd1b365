#pragma once
// File operations for progress files and downloaded media. Nothing throws: failures come back as
// false or nothing. Writes that replace a file go through a temporary file in the same folder,
// flushed to disk and renamed over the old one, so a reader sees the old bytes or the new ones,
// never a mixture, and a failed write leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stage::files {

bool exists(const std::filesystem::path& path);
std::optional<uint64_t> size(const std::filesystem::path& path);
std::optional<std::vector<uint8_t>> readWhole(const std::filesystem::path& path);

// Creates missing parent folders.
[[nodiscard]] bool writeWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Overwrites the first bytes of an existing file in place; the rest of it stays.
[[nodiscard]] bool rewriteHead(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Refuses when the target exists. Across volumes: copy, flush, then delete the source.
[[nodiscard]] bool moveNoOverwrite(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces the target atomically; creates missing parent folders.
[[nodiscard]] bool copyOverwrite(const std::filesystem::path& from, const std::filesystem::path& to);
// True when the file is gone afterwards (also when it was never there).
bool remove(const std::filesystem::path& path);

// Bytes available to this user on the volume holding the folder.
std::optional<uint64_t> freeSpace(const std::filesystem::path& folder);
// Names of the folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> listFolder(const std::filesystem::path& folder);
// Deletes the temporary files that interrupted writes left in the folder (not its subfolders);
// answers how many went. Only for start-up, before anything writes there.
int removeStrayTemporaries(const std::filesystem::path& folder);

}  // namespace stage::files
