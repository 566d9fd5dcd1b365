#include "stage/media/ZipArchive.h"

#include <zip.h>

namespace stage {

namespace {

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

std::optional<ZipArchive> ZipArchive::open(Bytes bytes, size_t memberCap) {
    if (!bytes || bytes->empty()) return std::nullopt;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    zip_error_fini(&error);
    if (!source) return std::nullopt;
    zip_error_init(&error);
    // No ZIP_CHECKCONS: archives streamed to a pipe (data descriptors after each member) differ from
    // their central directory in the local headers, yet are valid; damaged data still fails its CRC.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with us.
        zip_source_free(source);
        return std::nullopt;
    }
    return ZipArchive(std::move(bytes), std::unique_ptr<zip, Closer>(archive), memberCap);
}

ZipArchive::ZipArchive(Bytes bytes, std::unique_ptr<zip, Closer> archive, size_t memberCap)
    : bytes_(std::move(bytes)), archive_(std::move(archive)), memberCap_(memberCap) {
    zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) continue;
        // The first of two members with one name wins, as in the central directory's order.
        if (index_.emplace(name, static_cast<uint64_t>(i)).second) names_.emplace_back(name);
    }
}

std::optional<std::vector<uint8_t>> ZipArchive::member(const std::string& name) const {
    auto found = index_.find(name);
    if (found == index_.end()) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (stat.size > memberCap_) return std::nullopt;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), found->second, 0));
    if (!file) return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(stat.size));
    zip_int64_t got = zip_fread(file.get(), data.data(), data.size());
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) return std::nullopt;
    // One more byte would mean the stored size lied.
    uint8_t extra = 0;
    if (zip_fread(file.get(), &extra, 1) != 0) return std::nullopt;
    return data;
}

}  // namespace stage
