#include <sys/stat.h>

#include "CroudFixture.h"

namespace {

using namespace crouds;

constexpr std::size_t kPrefix = 500 * 1024;

// The scrambled form written out from its definition: every stride-th byte below the prefix XORed
// with a running key, and the first byte swapped to the other marker of the same kind.
Bytes toggled(Bytes bytes) {
    uint8_t key = Croud::kCoverStart;
    for (std::size_t at = Croud::kCoverStride; at < std::min(bytes.size(), kPrefix); at += Croud::kCoverStride) {
        bytes[at] ^= key;
        key = static_cast<uint8_t>(key + Croud::kCoverStep);
    }
    const std::map<uint8_t, uint8_t> other = {{0xFF, 0xFB}, {0xFB, 0xFF}, {0x50, 0x4B}, {0x4B, 0x50}};
    bytes[0] = other.at(bytes[0]);
    return bytes;
}

int64_t modifiedNs(const fs::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

class CroudCover : public CroudFixture {
protected:
    // A cached list of these files, so the installer starts without the network.
    void listFiles(const std::vector<std::pair<std::string, Bytes>>& files) {
        std::vector<Listed> listed;
        for (const auto& [name, bytes] : files) {
            listed.push_back({name, std::to_string(bytes.size())});
            writeFile(mediaFolder() / name, bytes);
        }
        cacheList(listXml(listed));
        network_->up = false;
        makeCroud();
    }
    std::string path(const std::string& name) const { return mediaText() + name; }
    Bytes media(const std::string& name) const { return readFile(mediaFolder() / name); }
};

TEST_F(CroudCover, EachFileEndsInTheFormItsMarkersAndTheCallAskFor) {
    struct Case {
        const char* what;
        Bytes start;
        bool named;        // the call names this file (it is to be plain), else it is to be scrambled
        bool changes;
    };
    const Bytes longMp3 = mp3(kPrefix + 4000, 3);
    const std::vector<Case> cases = {
        {"plain MP3 longer than the prefix is scrambled", longMp3, false, true},
        {"scrambled MP3 is made plain", toggled(mp3(70'000, 4)), true, true},
        {"plain ZIP is scrambled", zip(30'000, 5), false, true},
        {"scrambled ZIP is made plain", toggled(zip(30'000, 6)), true, true},
        {"plain MP3 asked for stays", mp3(1000, 7), true, false},
        {"scrambled ZIP to be scrambled stays", toggled(zip(1000, 8)), false, false},
        {"shorter than the stride: only the marker", mp3(Croud::kCoverStride - 1, 9), false, true},
        {"ID3 tag never changes", mediaBytes('I', 'D', 5000, 10), false, false},
        {"other frame sync never changes", mediaBytes(0xFF, 0xFA, 5000, 11), false, false},
        {"RIFF never changes", mediaBytes('R', 'I', 5000, 12), true, false},
        {"one byte", Bytes{0xFF}, false, false},
        {"empty", Bytes{}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        listFiles({{"first.kqm", mp3(500, 1)}, {"x.kqm", test.start}});
        ASSERT_TRUE(croud->setFileCover(test.named ? path("x.kqm") : ""));
        const Bytes expected = test.changes ? toggled(test.start) : test.start;
        EXPECT_EQ(media("x.kqm"), expected);
        if (test.changes && test.start.size() > kPrefix) {
            EXPECT_TRUE(std::equal(expected.begin() + kPrefix, expected.end(), test.start.begin() + kPrefix));
        }
    }
}

TEST_F(CroudCover, ScrambledBytesStayTheSameFromBuildToBuild) {
    listFiles({{"x.kqm", mediaBytes(0xFF, 0xFB, 300, 0)}});
    Bytes zeros(300, 0);
    zeros[0] = 0xFF;
    zeros[1] = 0xFB;
    writeFile(mediaFolder() / "x.kqm", zeros);
    ASSERT_TRUE(croud->setFileCover(""));
    const Bytes got = media("x.kqm");
    EXPECT_EQ(got[0], 0xFB);
    EXPECT_EQ(got[1], 0xFB);
    EXPECT_EQ(got[97], 0xA7);
    EXPECT_EQ(got[194], 0xC4);
    EXPECT_EQ(got[291], 0xE1);
    EXPECT_EQ(std::count(got.begin() + 2, got.end(), 0), 295);
}

TEST_F(CroudCover, RoundTripLeavesEveryByteAsItWas) {
    const Bytes music = mp3(kPrefix * 2 + 17, 31), voices = zip(kPrefix - 3, 32), library = zip(9000, 33);
    listFiles({{"bgm.kqm", music}, {"1.kqm", voices}, {"sheep.kqi", library}});
    ASSERT_TRUE(croud->setFileCover(""));
    EXPECT_NE(media("bgm.kqm"), music);
    EXPECT_NE(media("1.kqm"), voices);
    EXPECT_EQ(media("sheep.kqi"), library) << "only kqm files are scrambled";

    ASSERT_TRUE(croud->setFileCover(path("bgm.kqm")));
    EXPECT_EQ(media("bgm.kqm"), music);
    EXPECT_NE(media("1.kqm"), voices);
    ASSERT_TRUE(croud->setFileCover(path("1.kqm")));
    EXPECT_EQ(media("1.kqm"), voices);
    EXPECT_NE(media("bgm.kqm"), music);
    ASSERT_TRUE(croud->setFileCover(""));
    ASSERT_TRUE(croud->setFileCover(path("bgm.kqm")));
    ASSERT_TRUE(croud->setFileCover(path("1.kqm")));
    EXPECT_EQ(media("1.kqm"), voices);
    ASSERT_TRUE(croud->setFileCover(path("bgm.kqm")));
    EXPECT_EQ(media("bgm.kqm"), music);
}

TEST_F(CroudCover, AskingTwiceForTheSameFileWritesNothing) {
    listFiles({{"a.kqm", mp3(20'000, 41)}, {"b.kqm", zip(20'000, 42)}});
    ASSERT_TRUE(croud->setFileCover(path("a.kqm")));
    const int64_t a = modifiedNs(mediaFolder() / "a.kqm"), b = modifiedNs(mediaFolder() / "b.kqm");
    const Bytes before = media("b.kqm");
    ASSERT_TRUE(croud->setFileCover(path("a.kqm")));
    EXPECT_EQ(modifiedNs(mediaFolder() / "a.kqm"), a);
    EXPECT_EQ(modifiedNs(mediaFolder() / "b.kqm"), b);
    EXPECT_EQ(media("b.kqm"), before);
}

TEST_F(CroudCover, PathsThatNameNoListedFile) {
    const Bytes a = mp3(3000, 51);
    listFiles({{"a.kqm", a}});
    writeFile(mediaFolder() / "unlisted.kqm", mp3(3000, 52));
    const Bytes unlisted = media("unlisted.kqm");

    EXPECT_FALSE(croud->setFileCover(path("missing.kqm")));
    EXPECT_EQ(media("a.kqm"), a) << "nothing changes when the named file does not exist";

    EXPECT_TRUE(croud->setFileCover(path("unlisted.kqm")));
    EXPECT_EQ(media("a.kqm"), toggled(a));
    EXPECT_EQ(media("unlisted.kqm"), unlisted);

    const std::string otherForm = mediaFolder().generic_string() + "/./a.kqm";
    EXPECT_TRUE(croud->setFileCover(otherForm)) << "the same file, written otherwise, is not the listed path";
    EXPECT_EQ(media("a.kqm"), toggled(a));
    EXPECT_FALSE(shown());
}

TEST_F(CroudCover, FileThatCannotBeOpenedStopsWithTheInitialisationMessage) {
    const Bytes first = mp3(2000, 61), last = mp3(2000, 62);
    listFiles({{"first.kqm", first}, {"blocked.kqm", mp3(10, 63)}, {"last.kqm", last}});
    fs::remove(mediaFolder() / "blocked.kqm");
    fs::create_directories(mediaFolder() / "blocked.kqm");

    EXPECT_FALSE(croud->setFileCover(""));
    EXPECT_EQ(media("first.kqm"), toggled(first)) << "files before it stay as they now are";
    EXPECT_EQ(media("last.kqm"), last) << "files after it are not visited";
    EXPECT_TRUE(shown());
    EXPECT_TRUE(text().starts_with("미디어파일 초기화 중 / 권한 문제\n\n*. 리소스 파일을 초기화하는데 실패하였습니다."));
    EXPECT_EQ(buttons(), "E");
}

}  // namespace
