#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "stage/media/ZipArchive.h"
#include "support/TempFolder.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

using Members = std::vector<std::pair<std::string, std::string>>;

// Writes a stored (uncompressed) archive with libzip into a temporary folder and reads it back.
std::vector<uint8_t> makeZip(const Members& members) {
    const TempFolder dir("zip");
    fs::path path = dir / "archive.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, data] : members) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
        EXPECT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ZipArchive::Bytes share(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

std::vector<uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ZipArchive, FindsMembersByExactRawName) {
    const std::string cp949 = "\xC7\xD1\xB1\xDB.mp3";  // a Korean name from a legacy Windows tool
    auto zip = ZipArchive::open(share(makeZip({{"a.txt", "alpha"}, {"Dir/b.bin", "beta"}, {cp949, "voice"}})));
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->member("a.txt"), asBytes("alpha"));
    EXPECT_EQ(zip->member("Dir/b.bin"), asBytes("beta"));
    EXPECT_EQ(zip->member(cp949), asBytes("voice"));
    EXPECT_TRUE(zip->has(cp949));
    EXPECT_EQ(zip->names(), (std::vector<std::string>{"a.txt", "Dir/b.bin", cp949}));
}

TEST(ZipArchive, NamesThatDoNotMatchExactlyAreMissing) {
    auto zip = ZipArchive::open(share(makeZip({{"Dir/b.bin", "beta"}})));
    ASSERT_TRUE(zip);
    for (const char* name : {"dir/b.bin", "b.bin", "Dir/b.bin ", "", "Dir/"}) {
        EXPECT_FALSE(zip->member(name)) << name;
        EXPECT_FALSE(zip->has(name)) << name;
    }
}

TEST(ZipArchive, KeepsItsBytesAlive) {
    auto bytes = share(makeZip({{"a.txt", "alpha"}}));
    auto zip = ZipArchive::open(bytes);
    bytes.reset();
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->member("a.txt"), asBytes("alpha"));
}

TEST(ZipArchive, DamagedArchivesDoNotOpen) {
    std::vector<uint8_t> good = makeZip({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> headless(good.begin() + 4, good.end());
    EXPECT_FALSE(ZipArchive::open(share(truncated)));
    EXPECT_FALSE(ZipArchive::open(share(headless)));
    EXPECT_FALSE(ZipArchive::open(share(asBytes("not an archive at all"))));
    EXPECT_FALSE(ZipArchive::open(share({})));
    EXPECT_FALSE(ZipArchive::open(nullptr));
}

TEST(ZipArchive, MemberWithDamagedDataIsMissing) {
    std::vector<uint8_t> bytes = makeZip({{"a.txt", "alpha-alpha-alpha"}, {"b.txt", "beta"}});
    const std::string payload = "alpha-alpha-alpha";
    auto at = std::search(bytes.begin(), bytes.end(), payload.begin(), payload.end());
    ASSERT_NE(at, bytes.end());
    *at ^= 0x20;  // the checksum no longer matches
    auto zip = ZipArchive::open(share(bytes));
    ASSERT_TRUE(zip);
    EXPECT_FALSE(zip->member("a.txt"));
    EXPECT_EQ(zip->member("b.txt"), asBytes("beta"));
}

// "zip - a.txt b.txt | cat" from Info-ZIP: written to a pipe, so every member is deflated with a data
// descriptor after it and zero sizes in its local header.
constexpr uint8_t kStreamedZip[] = {
  0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0x7a, 0xb5,
  0x9b, 0x5d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00,
  0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x61, 0x2e, 0x74, 0x78, 0x74, 0x4b,
  0xcc, 0x29, 0xc8, 0x48, 0x04, 0x00, 0x50, 0x4b, 0x07, 0x08, 0x6a, 0x39,
  0xe0, 0xd0, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x50, 0x4b,
  0x03, 0x04, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0x7a, 0xb5, 0x9b, 0x5d,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
  0x05, 0x00, 0x00, 0x00, 0x62, 0x2e, 0x74, 0x78, 0x74, 0x4b, 0x4a, 0x2d,
  0x49, 0xd4, 0x4d, 0x02, 0x12, 0x00, 0x50, 0x4b, 0x07, 0x08, 0x5e, 0x0b,
  0x9c, 0x40, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x50, 0x4b,
  0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0x7a, 0xb5,
  0x9b, 0x5d, 0x6a, 0x39, 0xe0, 0xd0, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00,
  0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
  0x00, 0x00, 0xa4, 0x81, 0x00, 0x00, 0x00, 0x00, 0x61, 0x2e, 0x74, 0x78,
  0x74, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x08, 0x00, 0x08,
  0x00, 0x7a, 0xb5, 0x9b, 0x5d, 0x5e, 0x0b, 0x9c, 0x40, 0x09, 0x00, 0x00,
  0x00, 0x09, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x01, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x3a, 0x00, 0x00, 0x00, 0x62,
  0x2e, 0x74, 0x78, 0x74, 0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00,
  0x02, 0x00, 0x02, 0x00, 0x66, 0x00, 0x00, 0x00, 0x76, 0x00, 0x00, 0x00,
  0x00, 0x00};

TEST(ZipArchive, ReadsAnArchiveStreamedToAPipe) {
    auto zip = ZipArchive::open(share({std::begin(kStreamedZip), std::end(kStreamedZip)}));
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->member("a.txt"), asBytes("alpha"));
    EXPECT_EQ(zip->member("b.txt"), asBytes("beta-beta"));
}

TEST(ZipArchive, StreamedMemberWithDamagedDataIsMissing) {
    std::vector<uint8_t> bytes(std::begin(kStreamedZip), std::end(kStreamedZip));
    bytes[37] ^= 0x5A;  // inside the first member's deflated data
    auto zip = ZipArchive::open(share(bytes));
    ASSERT_TRUE(zip);
    EXPECT_FALSE(zip->member("a.txt"));
    EXPECT_EQ(zip->member("b.txt"), asBytes("beta-beta"));
}

TEST(ZipArchive, MembersOverTheSizeCapAreMissing) {
    auto zip = ZipArchive::open(share(makeZip({{"ten", "0123456789"}, {"eleven", "0123456789A"}})), 10);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->member("ten"), asBytes("0123456789"));
    EXPECT_FALSE(zip->member("eleven"));
}

}  // namespace
}  // namespace stage
