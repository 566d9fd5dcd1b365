/*
 * Builds packages in memory with zmpack, damages or edits chosen bytes, writes them to a temporary
 * folder and checks what ZmFile makes of them. A table of cases drives the rules for opening and
 * looking up entries; separate tests cover the kept fields, failed loads, repeated reads,
 * extraction and sound files. A package has a header, then a scrambled index, then the data, and
 * the edits rely on that order. Entries are read after loadQvn() has succeeded, and reads go back
 * to the file on disk. The last test checks the integer helpers without a package.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "file/ZmFile.h"
#include "stage/sys/Files.h"
#include "support/TempFolder.h"
#include "zm-pack/ZmPack.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace zmformat;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A packing error is reported but does not stop the test; whatever bytes came back are still
// returned.
Bytes pack(const std::vector<zmpack::ZmPackItem>& items) {
    auto result = zmpack::packZm(items);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.bytes;
}

// Writes the lowest byte first, the order the header fields use. There is no range check, so at +
// 3 must lie inside the bytes.
void putU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Edits index entry n in the clear and scrambles it again.
void editEntry(Bytes& bytes, size_t n, const std::function<void(uint8_t*)>& edit) {
    // Entries have a fixed size and follow the header directly, so entry n is found by
    // multiplication; n must be below the number packed. The scrambling is an XOR with one key, so
    // applying it a second time restores it, and the callback sees plain fields.
    uint8_t* entry = &bytes[ZELMOR_HEADER_SIZE + ZELMOR_INDEX_SIZE * n];
    for (size_t i = 0; i < ZELMOR_INDEX_SIZE; ++i) entry[i] ^= ZELMOR_INDEX_KEY;
    edit(entry);
    for (size_t i = 0; i < ZELMOR_INDEX_SIZE; ++i) entry[i] ^= ZELMOR_INDEX_KEY;
}

const Bytes kScript = bytesOf("<qvscript/>");

// One package and what is expected of it. In lookups an empty Bytes is an entry of size 0 that
// reads successfully, while nullopt means getStream() has to return false.
struct PackageCase {
    const char* what;
    std::function<Bytes()> make;
    bool opens;
    std::vector<std::pair<std::string, std::optional<Bytes>>> lookups;  // nothing: not readable
};

const PackageCase kPackageCases[] = {
    {"wrong magic is refused",
     [] {
         auto b = pack({{"script.xml", kScript}});
         b[0] = 0x24;
         return b;
     },
     false, {}},
    {"any version and pack type open",
     [] {
         auto b = pack({{"script.xml", kScript}});
         putU32(b, HEADER_VERSION_OFFSET, 0xFFFFFFFF);
         putU32(b, HEADER_TYPE_OFFSET, 77);
         return b;
     },
     true, {{"script.xml", kScript}}},
    {"no entries: opens and finds nothing", [] { return pack({}); }, true, {{"script.xml", std::nullopt}}},
    {"duplicate names: the earlier entry wins",
     [] {
         auto b = pack({{"a.xml", bytesOf("first")}, {"b.xml", bytesOf("second")}});
         // Changing the first letter turns b.xml into a second a.xml. Its data can then be reached
         // under neither name.
         editEntry(b, 1, [](uint8_t* e) { e[INDEX_NAME_OFFSET] = 'a'; });
         return b;
     },
     true, {{"a.xml", bytesOf("first")}, {"b.xml", std::nullopt}}},
    {"names compare exactly",
     [] { return pack({{"script.xml", kScript}}); },
     true,
     {{"script.xml", kScript}, {"Script.xml", std::nullopt}, {"script.xml ", std::nullopt},
      {"script", std::nullopt}}},
    {"iPos 0 starts right after the index; later entries follow",
     [] { return pack({{"one", bytesOf("11")}, {"two", bytesOf("2222")}, {"empty", {}}}); },
     true, {{"one", bytesOf("11")}, {"two", bytesOf("2222")}, {"empty", Bytes{}}}},
    {"names beyond the BMP decode from surrogate pairs",
     [] { return pack({{"음성😀.mp3", bytesOf("v")}}); }, true, {{"음성😀.mp3", bytesOf("v")}}},
    {"shorter than the header", [] { return Bytes(40, 0); }, false, {}},
    {"truncated index",
     [] {
         auto b = pack({{"a", bytesOf("x")}, {"b", bytesOf("y")}});
         // The header still counts two entries, but the file ends 10 bytes into the second.
         b.resize(ZELMOR_HEADER_SIZE + ZELMOR_INDEX_SIZE + 10);
         return b;
     },
     false, {}},
    {"huge entry count against a small file",
     [] {
         auto b = pack({{"a", bytesOf("x")}});
         // The count has to be held against the real file length before it is used to read or
         // reserve the index.
         putU32(b, HEADER_COUNT_OFFSET, 0xFFFFFFFF);
         return b;
     },
     false, {}},
    {"data past the end: opens, the entry does not read",
     [] {
         auto b = pack({{"ok", bytesOf("fine")}, {"cut", bytesOf("0123456789")}});
         // Seven of the ten bytes of "cut" are left. The entry is refused as a whole and not
         // returned short, while "ok", which lies before it, still reads.
         b.resize(b.size() - 3);
         return b;
     },
     true, {{"ok", bytesOf("fine")}, {"cut", std::nullopt}}},
    {"a position that overflows 32 bits does not read",
     [] {
         auto b = pack({{"far", bytesOf("data")}});
         editEntry(b, 0, [](uint8_t* e) { e[INDEX_POS_OFFSET + 3] = 0xFF; });
         return b;
     },
     true, {{"far", std::nullopt}}},
};

class ZmFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const Bytes& bytes) {
        const auto path = folder.path() / name;
        EXPECT_TRUE(stage::files::writeWhole(path, bytes));
        return path.string();
    }
    TempFolder folder;
};

TEST_F(ZmFileTest, PackagesOpenAndReadByTheirRules) {
    for (const auto& c : kPackageCases) {
        SCOPED_TRACE(c.what);
        ZmFile file(1);
        // Each case writes over the same test.zm and loads it into a new ZmFile, so a refused load
        // must leave the index and file name empty.
        ASSERT_EQ(file.loadQvn(write("test.zm", c.make()), 0), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(file.m_pIndex.empty());
            EXPECT_TRUE(file.m_strFileName.empty());
        }
        for (const auto& [name, expected] : c.lookups) {
            SCOPED_TRACE(name);
            Bytes buffer;
            EXPECT_EQ(file.getStream(buffer, name), expected.has_value());
            EXPECT_EQ(buffer, expected.value_or(Bytes{}));
        }
    }
}

TEST_F(ZmFileTest, MissingFileDoesNotOpen) {
    ZmFile file(1);
    EXPECT_FALSE(file.loadQvn((folder.path() / "absent.zm").string(), 0));
}

TEST_F(ZmFileTest, HeaderAndIndexFieldsAreKept) {
    auto bytes = pack({{"a", bytesOf("xyz")}});
    // The extra fields are four bytes each, so 16 past iEx1 is the low byte of iEx5.
    editEntry(bytes, 0, [](uint8_t* e) { e[INDEX_ETC_OFFSET] = 7; e[INDEX_EX1_OFFSET + 16] = 9; });
    bytes[HEADER_PASS_OFFSET] = 'p';
    ZmFile file(1);
    ASSERT_TRUE(file.loadQvn(write("test.zm", bytes), 1));
    EXPECT_EQ(file.m_pHeader.iHeader, ZmFile::ZELMOR_HEADER);
    EXPECT_EQ(file.m_pHeader.iFile_Number, 1u);
    EXPECT_EQ(file.m_pHeader.strPass, "p");
    ASSERT_EQ(file.m_pIndex.size(), 1u);
    EXPECT_EQ(file.m_pIndex[0].strName, "a");
    EXPECT_EQ(file.m_pIndex[0].iPos, 0u);
    EXPECT_EQ(file.m_pIndex[0].iSize, 3u);
    EXPECT_EQ(file.m_pIndex[0].iEtc, 7u);
    EXPECT_EQ(file.m_pIndex[0].iEx5, 9u);
    EXPECT_EQ(file.m_iMode, 1);
    EXPECT_TRUE(file.checkFile("a"));
    EXPECT_FALSE(file.checkFile("b"));
}

TEST_F(ZmFileTest, FailedOpenKeepsThePreviousPackageWhole) {
    ZmFile file(1);
    const auto good = write("good.zm", pack({{"script.xml", kScript}}));
    ASSERT_TRUE(file.loadQvn(good, 0));
    // The two bad files fail at different points: one at the magic, the other after a valid
    // header, when five entries do not fit a file that holds one. Header, index, name and mode
    // therefore may be replaced only once the whole index has been accepted.
    auto badMagic = pack({{"other.xml", bytesOf("other")}});
    badMagic[1] = 0;
    auto lyingCount = pack({{"other.xml", bytesOf("other")}});
    putU32(lyingCount, HEADER_COUNT_OFFSET, 5);
    for (const auto& bad : {badMagic, lyingCount}) {
        EXPECT_FALSE(file.loadQvn(write("bad.zm", bad), 1));
        EXPECT_EQ(file.m_strFileName, good);
        EXPECT_EQ(file.m_iMode, 0);
        EXPECT_EQ(file.m_pHeader.iFile_Number, 1u);
        Bytes buffer;
        EXPECT_TRUE(file.getStream(buffer, "script.xml"));
        EXPECT_EQ(buffer, kScript);
        EXPECT_FALSE(file.checkFile("other.xml"));
    }
}

TEST_F(ZmFileTest, ReadsRepeatAndLeaveNoFileOpen) {
    const auto path = write("test.zm", pack({{"script.xml", kScript}}));
    ZmFile file(1);
    ASSERT_TRUE(file.loadQvn(path, 0));
    Bytes first, second;
    ASSERT_TRUE(file.getStream(first, "script.xml"));
    ASSERT_TRUE(file.getStream(second, "script.xml"));
    EXPECT_EQ(first, second);
    // On Linux this folder has a link for each open descriptor of the process. The error code form
    // of read_symlink is used so that a descriptor that is gone by then gives an empty path and no
    // exception.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec), std::filesystem::path(path));
    }
    // A package cut short after it was opened reads nothing past its new end.
    ASSERT_TRUE(stage::files::writeWhole(path, Bytes(100, 0)));
    Bytes third;
    EXPECT_FALSE(file.getStream(third, "script.xml"));
    EXPECT_TRUE(third.empty());
}

TEST_F(ZmFileTest, GetFileWritesTheEntry) {
    ZmFile file(1);
    ASSERT_TRUE(file.loadQvn(write("test.zm", pack({{"a", bytesOf("abc")}})), 0));
    // The "out" folder does not exist yet, so getFile() has to create it. For an unknown entry it
    // must not leave an empty file behind.
    const auto out = folder.path() / "out" / "a.bin";
    EXPECT_TRUE(file.getFile(out.string(), "a"));
    EXPECT_EQ(stage::files::readWhole(out), bytesOf("abc"));
    EXPECT_FALSE(file.getFile((folder.path() / "b.bin").string(), "b"));
    EXPECT_FALSE(stage::files::exists(folder.path() / "b.bin"));
}

TEST_F(ZmFileTest, SoundDataOnlyForPackagesFromTheTempFolder) {
    const auto path = write("test.zm", pack({{"m.mp3", bytesOf("mp3")}}));
    ZmFile application(1);
    ASSERT_TRUE(application.loadQvn(path, 0));
    // The mode given to loadQvn() decides: 0 yields no sound file, 1 yields one.
    EXPECT_FALSE(application.getSoundData("m.mp3", 0));

    ZmFile temp(1);
    ASSERT_TRUE(temp.loadQvn(path, 1));
    // The old content is longer than the new, so a write that did not cut the file first would
    // leave its tail after "mp3".
    ASSERT_TRUE(stage::files::writeWhole(folder.path() / "sound.mp3", bytesOf("old and longer")));
    const struct {
        const char* entry;
        int kind;
        const char* scratch;
        Bytes data;
    } cases[] = {{"m.mp3", 0, "bgm.mp3", bytesOf("mp3")},
                 {"m.mp3", 1, "sound.mp3", bytesOf("mp3")},
                 {"missing.mp3", 2, "ui.mp3", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scratch);
        auto scratch = temp.getSoundData(c.entry, c.kind);
        ASSERT_TRUE(scratch);
        EXPECT_EQ(*scratch, folder.path() / c.scratch);
        EXPECT_EQ(stage::files::readWhole(*scratch), c.data);
    }
    EXPECT_FALSE(temp.getSoundData("m.mp3", 3));
}

TEST(ZmFileInts, LittleEndianReadAndWrite) {
    Bytes bytes;
    // The return value is the last byte written, the highest one: 427951139 is 0x19820423, so
    // 0x19.
    EXPECT_EQ(ZmFile::writeBAInt(bytes, 427951139), 0x19);
    EXPECT_EQ(bytes, (Bytes{0x23, 0x04, 0x82, 0x19}));
    size_t position = 0;
    EXPECT_EQ(ZmFile::readBAInt(bytes, position), 427951139u);
    EXPECT_EQ(position, 4u);
    EXPECT_FALSE(ZmFile::readBAInt(bytes, position));
    // A position already past the end must fail too. With unsigned sizes, 4 - 9 wraps to a huge
    // number, so the remaining length cannot simply be subtracted.
    size_t past = 9;
    EXPECT_FALSE(ZmFile::readBAInt(bytes, past));

    std::stringstream stream;
    // Bytes of 0xFF must come back as data and not be taken for the end of the stream.
    EXPECT_EQ(ZmFile::writeFInt(stream, 0xFFFFFFFF), 0xFF);
    EXPECT_EQ(ZmFile::readFInt(stream), 0xFFFFFFFFu);
    EXPECT_FALSE(ZmFile::readFInt(stream));
}

}  // namespace
