/*
 * Writes name and byte pairs into a new archive, replacing a file that is already there; the data
 * reaches the disk when the archive is closed.
 */
#pragma once
// A ZIP archive of stored (uncompressed) members written with libzip, as the engine's archives are.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using ZipMembers = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline void writeStoredZip(const std::filesystem::path& file, const ZipMembers& members) {
    std::filesystem::create_directories(file.parent_path());
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : members) {
        // The last 0 tells libzip not to free the bytes; it does not copy them either, so members
        // must stay alive until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}
