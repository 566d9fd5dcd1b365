/*
 * Lays out a small demo as a server folder and checks the files that result. Two tests try the
 * naming rules alone. The others share a fixture whose constructor writes a script, music, voices
 * and an image library to a temporary folder; a test may change these before it calls layOut. That
 * call copies music and library, packs the voices named in page comments into one archive per
 * script node, gathers gallery voices in an extra archive and writes the resource list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo-serve-layout/ServeLayout.h"
#include "stage/media/ZipArchive.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened reads as an empty vector, so comparisons with expected bytes fail
// instead of throwing.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const Bytes& bytes) {
    // Lets a test plant a file in the output folder before any layout has made it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The minimum keeps the range inside a vector of fewer than two bytes.
Bytes firstTwo(const Bytes& bytes) { return Bytes(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 2)); }

// An MP3 stand-in: the frame sync, then filler.
Bytes mp3(std::size_t size, uint8_t filler) {
    // The size must be at least 2, since the first two bytes are overwritten.
    Bytes bytes(size, filler);
    bytes[0] = 0xFF;
    bytes[1] = 0xFB;
    return bytes;
}

TEST(DemoServeLayout, VoiceClipIsNamedBySpeakerAndIdOfAVoiceLineComment) {
    struct Case {
        const char* comment;
        std::optional<std::string> clip;
    };
    // A clip needs an @, a name, an equals sign and a positive number without leading zeros,
    // followed by the end or a semicolon. So "@gf=12;spoken softly" splits into gf and 12 and
    // gives gf_12.mp3, while 0, 012 and 12a give nothing.
    const Case cases[] = {
        {"@g=101", "g_101.mp3"},
        {"@gf=12;spoken softly", "gf_12.mp3"},
        {"@g_out=7", "g_out_7.mp3"},
        {"@movie", std::nullopt},
        {"@파티클=꽃", std::nullopt},
        {"@g=0", std::nullopt},
        {"@g=012", std::nullopt},
        {"@g=12a", std::nullopt},
        {"@=12", std::nullopt},
        {"#d=3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(servelayout::voiceClipOf(c.comment), c.clip) << c.comment;
}

TEST(DemoServeLayout, ExtraArchiveTakesTheGalleryVoicesOnly) {
    // The name needs a speaker before "_ex_", nothing but digits after it and the .mp3 ending.
    for (const char* name : {"g_ex_17.mp3", "y_ex_1.mp3"}) EXPECT_TRUE(servelayout::isExtraVoice(name)) << name;
    for (const char* name : {"g_101.mp3", "_ex_1.mp3", "g_ex_.mp3", "g_ex_1.wav", "g_ex_1a.mp3"})
        EXPECT_FALSE(servelayout::isExtraVoice(name)) << name;
}

class DemoServeLayoutFolder : public ::testing::Test {
protected:
    DemoServeLayoutFolder() {
        // The order of the nodes numbers the archives: intro becomes 1.kqm and s becomes 2.kqm.
        // Clip 101 is named on two pages to show that it is packed once.
        writeScript(
            "<qvscript><scene>"
            "<node name=\"intro\"><inst><page id=\"0\"/></inst></node>"
            "<node name=\"s\"><inst><page id=\"0\" comment=\"@g=101\"/><page id=\"1\" comment=\"@m=2;x\"/>"
            "<page id=\"2\" comment=\"@g=101\"/></inst></node>"
            "</scene></qvscript>");
        // Sizes and filler bytes all differ, so a file that ends up under another's name shows in
        // the comparison.
        writeAll(temp.path() / "music" / "bgm_01.mp3", mp3(300, 1));
        writeAll(temp.path() / "voice" / "g_101.mp3", mp3(200, 2));
        writeAll(temp.path() / "voice" / "m_2.mp3", mp3(150, 3));
        writeAll(temp.path() / "voice" / "g_ex_17.mp3", mp3(120, 4));
        writeAll(temp.path() / "sheep.kqi", Bytes{'P', 'K', 1, 2, 3});
    }
    void writeScript(const std::string& xml) { writeAll(temp.path() / "script.xml", Bytes(xml.begin(), xml.end())); }
    servelayout::Outcome layOut() {
        return servelayout::layOut({temp.path() / "script.xml", temp.path() / "music", temp.path() / "voice",
                                    temp.path() / "sheep.kqi"},
                                   out());
    }
    fs::path out() const { return temp.path() / "server"; }
    fs::path media() const { return out() / "r81" / "zelmorhd"; }
    std::vector<std::string> membersOf(const std::string& archive) const {
        auto opened = stage::ZipArchive::open(std::make_shared<const Bytes>(readAll(media() / archive)));
        // Reported here because the empty list returned below would otherwise look like an archive
        // without members, which is what 1.kqm should be.
        EXPECT_TRUE(opened) << archive;
        return opened ? opened->names() : std::vector<std::string>{};
    }

    TempFolder temp{"serve-layout"};
};

TEST_F(DemoServeLayoutFolder, ListsMusicSceneArchivesExtraArchiveAndLibraryWithTheirSizes) {
    const servelayout::Outcome outcome = layOut();
    ASSERT_TRUE(outcome.ok()) << outcome.error;

    std::vector<std::string> names;
    for (const auto& file : outcome.files) {
        names.push_back(file.name);
        EXPECT_EQ(file.size, fs::file_size(media() / file.name)) << file.name;
    }
    // The order is part of the check: music, scene archives, the extra archive, then the library.
    EXPECT_EQ(names, (std::vector<std::string>{"bgm_01.kqm", "1.kqm", "2.kqm", "40.kqm", "sheep.kqi"}));
    EXPECT_EQ(readAll(media() / "bgm_01.kqm"), mp3(300, 1));
    EXPECT_EQ(readAll(media() / "sheep.kqi"), readAll(temp.path() / "sheep.kqi"));
    EXPECT_EQ(membersOf("1.kqm"), std::vector<std::string>{}) << "a scene without voice lines has an empty archive";
    EXPECT_EQ(membersOf("2.kqm"), (std::vector<std::string>{"g_101.mp3", "m_2.mp3"}));
    EXPECT_EQ(membersOf("40.kqm"), std::vector<std::string>{"g_ex_17.mp3"});
    // The archive without members must exist as a real zip file too; its closing record also
    // begins with PK.
    for (const char* archive : {"1.kqm", "2.kqm", "40.kqm"})
        EXPECT_EQ(firstTwo(readAll(media() / archive)), (Bytes{'P', 'K'})) << archive;

    const Bytes list = readAll(out() / "r81" / "r81_v1_resource.xml");
    EXPECT_EQ(readAll(out() / "r81" / "r81_v1_resource_retry.xml"), list);
    EXPECT_EQ(std::string(list.begin(), list.end()), servelayout::resourceListXml(outcome.files));
}

TEST_F(DemoServeLayoutFolder, ReplacesAnEarlierLayout) {
    // Planted as a leftover of an earlier run, which the new layout has to remove.
    writeAll(media() / "stale.kqm", mp3(10, 9));
    ASSERT_TRUE(layOut().ok());
    EXPECT_FALSE(fs::exists(media() / "stale.kqm"));
}

TEST_F(DemoServeLayoutFolder, RefusesAVoiceTheScriptNamesButNoRecipeMade) {
    // The script still asks for this clip through "@m=2;x", and the error has to name it.
    fs::remove(temp.path() / "voice" / "m_2.mp3");
    const servelayout::Outcome outcome = layOut();
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error.find("m_2.mp3"), std::string::npos) << outcome.error;
}

TEST_F(DemoServeLayoutFolder, TakesEveryKindOfMp3AndRefusesOtherData) {
    struct Case {
        std::vector<uint8_t> start;
        bool taken;
    };
    // A frame sync is eleven set bits: 0xFF and the top three bits of the next byte. 0xFB, 0xF3
    // and 0xFA have those three set, 0x1B doesn't. A leading ID3 tag is accepted as well.
    const Case cases[] = {
        {{0xFF, 0xFB}, true}, {{'I', 'D', '3'}, true}, {{0xFF, 0xF3}, true},
        {{0xFF, 0xFA}, true}, {{'R', 'I', 'F'}, false}, {{0xFF, 0x1B}, false},
    };
    for (const Case& c : cases) {
        Bytes music = mp3(300, 1);
        // Replaces only the opening bytes, so size and filler stay the same and the start alone
        // decides.
        std::copy(c.start.begin(), c.start.end(), music.begin());
        writeAll(temp.path() / "music" / "bgm_01.mp3", music);
        const servelayout::Outcome outcome = layOut();
        EXPECT_EQ(outcome.ok(), c.taken) << outcome.error;
        if (c.taken)
            EXPECT_EQ(readAll(media() / "bgm_01.kqm"), music);
        else
            EXPECT_NE(outcome.error.find("MP3 frame sync"), std::string::npos) << outcome.error;
    }
}

}  // namespace
