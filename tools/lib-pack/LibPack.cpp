/*
 * Packs the .jpg and .png files of one folder into a ZIP archive without compressing them.
 * packFolder takes a sorted list from listPictures and loads each file before it opens the output,
 * so an unreadable picture ends the run before the archive is touched. addEntry only lends the
 * loaded bytes to libzip, which reads them in zip_close, so the entries must stay alive and
 * unchanged until then.
 */
#include "LibPack.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace libpack {

namespace {

namespace fs = std::filesystem;

// 1 January 1980, the earliest time a ZIP entry can hold.
constexpr time_t kFixedTime = 315532800;

// `data` stays empty until packFolder fills it, after the sort.
struct Entry {
    std::string member;
    fs::path path;
    std::vector<char> data;
};

// Drops the pending members when packFolder returns early.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::optional<std::vector<char>> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
}

std::string listPictures(const fs::path& folder, std::vector<Entry>& entries) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return "cannot read folder " + folder.string() + ": " + ec.message();
    for (const fs::directory_entry& file : it) {
        if (!file.is_regular_file(ec)) continue;
        std::string name = file.path().filename().string();
        std::optional<std::string> member = memberNameFor(name);
        if (!member) continue;
        // Runs after the member test, so an oddly named file of another type is skipped, while a
        // picture with such a name stops the whole pack.
        if (!isPlainComponent(name)) return "refusing picture name that is not a plain file name: " + name;
        entries.push_back({std::move(*member), file.path(), {}});
    }
    // Directory order is unspecified; sorting makes the member order repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.member < b.member; });
    return {};
}

std::string addEntry(zip_t* archive, const Entry& entry) {
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    if (!source) return "cannot add " + entry.path.string();
    zip_int64_t index = zip_file_add(archive, entry.member.c_str(), source, ZIP_FL_ENC_RAW);
    // The archive owns the source only after a successful add, so a failed one must free it here.
    if (index < 0) {
        zip_source_free(source);
        return "cannot add " + entry.path.string() + ": " + zip_strerror(archive);
    }
    auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_mtime(archive, at, kFixedTime, 0) != 0)
        return "cannot store " + entry.path.string() + ": " + zip_strerror(archive);
    return {};
}

}  // namespace

bool isPlainComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

// Endings are matched by case, so "a.JPG" gives nullopt, as does a bare ".jpg" with no stem. The
// "_j" and "_p" marks, like the kept extensions, hold "a.jpg" and "a.png" apart as "c_a_j.jpg" and
// "c_a_p.png".
std::optional<std::string> memberNameFor(std::string_view fileName) {
    constexpr size_t kSuffix = 4;
    if (fileName.size() <= kSuffix) return std::nullopt;
    std::string_view stem = fileName.substr(0, fileName.size() - kSuffix);
    if (fileName.ends_with(".jpg")) return "c_" + std::string(stem) + "_j.jpg";
    if (fileName.ends_with(".png")) return "c_" + std::string(stem) + "_p.png";
    return std::nullopt;
}

PackOutcome packFolder(const fs::path& out, const fs::path& folder) {
    std::vector<Entry> entries;
    if (std::string error = listPictures(folder, entries); !error.empty()) return {error};
    if (entries.empty()) return {"no .jpg or .png pictures in " + folder.string()};
    for (Entry& entry : entries) {
        std::optional<std::vector<char>> data = readFile(entry.path);
        if (!data) return {"cannot read " + entry.path.string()};
        entry.data = std::move(*data);
    }
    int code = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) return {"cannot create " + out.string()};
    for (const Entry& entry : entries) {
        if (std::string error = addEntry(archive.get(), entry); !error.empty()) return {error};
    }
    // On failure the handle is still open and the discarder frees it.
    if (zip_close(archive.get()) != 0) return {"cannot write " + out.string() + ": " + zip_strerror(archive.get())};
    archive.release();  // closed, so nothing is left to discard
    return {{}, entries.size()};
}

}  // namespace libpack
