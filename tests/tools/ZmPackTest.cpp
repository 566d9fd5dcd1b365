/*
 * Checks the packer from both ends: the command through runZmPack on real files, and packZm
 * directly on bytes in memory. The packed bytes go to readPackage, which checks the header, finds
 * the index and has readEntry unscramble each record and cut out its data. The layout it expects
 * is an 80-byte header, one 1024-byte record per entry, then the data. The fixture gives each
 * command test a folder of its own and collects the error text for failure messages.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file/ZmFormat.h"
#include "zm-pack/ZmPack.h"
#include "support/TempFolder.h"
#include "zm-pack/ZmPackCommand.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A reader written from the format's description alone, independent of the packing code.
struct ReadEntry {
    std::uint32_t pos = 0;
    std::uint32_t size = 0;
    std::u16string name;
    // True while every unscrambled byte from the end of the name to the end of the 1024-byte
    // record is zero.
    bool nulPadded = true;
    // Covers the six 32-bit fields between the size and the name, bytes 8 to 31.
    bool extrasZero = true;
    // Stays empty when pos and size point past the end of the file, so a comparison fails instead
    // of reading out of range.
    Bytes data;
};

struct ReadPackage {
    std::uint32_t version = 0;
    std::uint32_t type = 0;
    std::vector<ReadEntry> entries;
    std::uint64_t dataEnd = 0;  // farthest byte any entry's data reaches
};

std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
    // Little-endian: 23 04 82 19 reads as 0x19820423. The top byte is widened to unsigned before
    // the shift, because a promoted int would have its sign bit hit by values from 0x80 up. The
    // caller must make sure four bytes are there.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

ReadEntry readEntry(const Bytes& file, std::size_t at, std::size_t dataStart) {
    // Copies without a range check; readPackage calls this only once it knows that the whole index
    // lies inside the file.
    Bytes plain(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 1024));
    // XOR undoes itself, so applying the key once more gives the plain record, padding included.
    for (auto& byte : plain) byte ^= zmformat::ZELMOR_INDEX_KEY;
    ReadEntry entry;
    entry.pos = u32At(plain, 0);
    entry.size = u32At(plain, 4);
    for (std::size_t field = 8; field < 32; field += 4) entry.extrasZero &= u32At(plain, field) == 0;
    std::size_t unit = 0;
    // The name field is 992 bytes, 496 UTF-16 units, and fills the record from byte 32 to 1024. A
    // name of full length has no terminating NUL; the loop then ends at 496 and the padding check
    // below has nothing left to look at.
    for (; unit < 496; ++unit) {
        const char16_t c = static_cast<char16_t>(plain[32 + 2 * unit] | plain[33 + 2 * unit] << 8);
        if (c == 0) break;
        entry.name.push_back(c);
    }
    for (std::size_t i = 32 + 2 * unit; i < 1024; ++i) entry.nulPadded &= plain[i] == 0;
    // Positions count from the end of the index, not from the start of the file.
    const std::size_t begin = dataStart + entry.pos;
    if (begin + entry.size <= file.size()) {
        entry.data.assign(file.begin() + static_cast<std::ptrdiff_t>(begin),
                          file.begin() + static_cast<std::ptrdiff_t>(begin + entry.size));
    }
    return entry;
}

ReadPackage readPackage(const Bytes& file) {
    ReadPackage package;
    EXPECT_GE(file.size(), 80u);
    // EXPECT_GE only records the failure, and an ASSERT cannot be used in a function that returns
    // a value, so this return is what keeps the reads below in range.
    if (file.size() < 80) return package;
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x23, 0x04, 0x82, 0x19}));
    package.version = u32At(file, 4);
    package.type = u32At(file, 12);
    for (std::size_t i = 16; i < 80; ++i) EXPECT_EQ(file[i], 0) << "pass field byte " << i;
    const std::size_t count = u32At(file, 8);
    // Three entries put the data at 80 + 3 * 1024 = 3152.
    const std::size_t dataStart = 80 + 1024 * count;
    EXPECT_LE(dataStart, file.size());
    if (dataStart > file.size()) return package;
    package.dataEnd = dataStart;
    for (std::size_t i = 0; i < count; ++i) {
        package.entries.push_back(readEntry(file, 80 + 1024 * i, dataStart));
        package.dataEnd = std::max<std::uint64_t>(package.dataEnd, dataStart + package.entries.back().pos +
                                                                       package.entries.back().size);
    }
    return package;
}

// Steps by 31, which is odd, so 256 bytes in a row all differ before the sequence repeats; seed 1
// gives 1, 32, 63. Shifted or swapped data therefore shows up in a comparison.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
    return bytes;
}

class ZmPackFiles : public testing::Test {
protected:
    fs::path write(const std::string& name, const Bytes& bytes) {
        const fs::path path = folder_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed on.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int run(const std::vector<std::string>& args) {
        // Normal output is dropped, while errors_ keeps growing over all runs of one test.
        std::ostringstream out;
        return zmpack::runZmPack(args, out, errors_);
    }

    TempFolder temp_{"zmpack"};
    // Must stay below temp_, since members are initialised in order and this one reads it.
    fs::path folder_ = temp_.path();
    std::ostringstream errors_;
};

TEST_F(ZmPackFiles, PackageReadsBackByteForByte) {
    const Bytes script = pattern(3000, 1);
    const Bytes empty;
    const Bytes picture = pattern(70'000, 9);
    const fs::path out = folder_ / "test.zm";
    // The empty file sits in the middle on purpose for the positions: they come out as 0, 3000 and
    // 3000. The last name mixes Hangul, a slash and a character that needs a surrogate pair in
    // UTF-16.
    ASSERT_EQ(run({out.string(), "script.xml=" + write("s.xml", script).string(),
                   "empty.txt=" + write("e.txt", empty).string(),
                   "배경/\U0001F600.png=" + write("p.png", picture).string()}),
              0)
        << errors_.str();

    const Bytes file = read(out);
    const ReadPackage package = readPackage(file);
    EXPECT_EQ(package.version, zmformat::ZELMOR_VERSION_1);
    EXPECT_EQ(package.type, zmformat::ZELMOR_PACK_ZM);
    ASSERT_EQ(package.entries.size(), 3u);
    const std::u16string names[] = {u"script.xml", u"empty.txt", u"배경/\U0001F600.png"};
    const Bytes* data[] = {&script, &empty, &picture};
    std::uint32_t expectedPos = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ReadEntry& entry = package.entries[i];
        EXPECT_TRUE(entry.name == names[i]);
        EXPECT_TRUE(entry.nulPadded);
        EXPECT_TRUE(entry.extrasZero);
        EXPECT_EQ(entry.pos, expectedPos) << "data lies back to back in index order";
        EXPECT_EQ(entry.size, data[i]->size());
        EXPECT_TRUE(entry.data == *data[i]);
        expectedPos += entry.size;
    }
    // Nothing may follow the last entry's data: 3152 + 73000 = 76152 bytes in all.
    EXPECT_EQ(package.dataEnd, file.size());
    EXPECT_FALSE(fs::exists(folder_ / "test.zm.tmp"));
}

TEST_F(ZmPackFiles, BadArgumentsFailWithoutWritingAPackage) {
    const fs::path file = write("a.bin", pattern(10, 0));
    const fs::path out = folder_ / "out.zm";
    // In order: no arguments, an unknown option, no equals sign, an empty file path, an empty
    // name, a file that does not exist, and the same name twice.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--unknown"},
        {out.string(), "no-equals-sign"},
        {out.string(), "name="},
        {out.string(), "=" + file.string()},
        {out.string(), "a=" + (folder_ / "missing.bin").string()},
        {out.string(), "a=" + file.string(), "a=" + file.string()},
    };
    for (const auto& args : bad) {
        EXPECT_NE(run(args), 0) << testing::PrintToString(args);
        EXPECT_FALSE(fs::exists(out)) << testing::PrintToString(args);
    }
    EXPECT_EQ(run({"--help"}), 0);
}

TEST(ZmPack, IndexEntriesAreScrambledWithTheIndexKey) {
    const auto packed = zmpack::packZm({{"script.xml", {1, 2, 3}}});
    ASSERT_TRUE(packed.ok()) << packed.error;
    ASSERT_EQ(packed.bytes.size(), 80u + 1024u + 3u);
    // Byte 32 of the first record is the low byte of the name's first unit.
    EXPECT_NE(packed.bytes[80 + 32], 's');
    EXPECT_EQ(packed.bytes[80 + 32] ^ zmformat::ZELMOR_INDEX_KEY, 's');
    EXPECT_EQ(packed.bytes[80 + 1023], zmformat::ZELMOR_INDEX_KEY) << "NUL padding, scrambled";
    EXPECT_EQ(Bytes(packed.bytes.end() - 3, packed.bytes.end()), (Bytes{1, 2, 3})) << "data stays plain";
}

TEST(ZmPack, EmptyPackageIsTheHeaderAlone) {
    const auto packed = zmpack::packZm({});
    ASSERT_TRUE(packed.ok());
    const ReadPackage package = readPackage(packed.bytes);
    EXPECT_EQ(packed.bytes.size(), 80u);
    EXPECT_TRUE(package.entries.empty());
}

TEST(ZmPack, NamesMustFitTheIndexField) {
    // The limit counts UTF-16 units, not UTF-8 bytes. The emoji takes two units, so 494 letters
    // and an emoji make exactly 496 and fit, while 495 and an emoji make 497 and do not.
    const std::string longest(496, 'n');
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {longest, true},
        {longest + "n", false},
        {std::string(494, 'n') + "\U0001F600", true},
        {std::string(495, 'n') + "\U0001F600", false},
        {"", false},
        {std::string("a\0b", 3), false},
        {"bad\xC3", false},
        {"\xED\xA0\x80", false},  // an encoded surrogate
        {"\xC0\xAF", false},      // overlong '/'
    };
    for (const Case& c : cases) {
        const auto packed = zmpack::packZm({{c.name, {7}}});
        EXPECT_EQ(packed.ok(), c.accepted) << testing::PrintToString(c.name) << " " << packed.error;
        if (c.accepted) {
            const ReadPackage package = readPackage(packed.bytes);
            ASSERT_EQ(package.entries.size(), 1u);
            EXPECT_EQ(package.entries[0].data, Bytes{7});
        }
    }
}

}  // namespace
