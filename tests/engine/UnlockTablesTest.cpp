/*
 * Checks the tables of unlockable records: the built-in rows, the line parser, the overlay of
 * files on those rows and the shipped files. Fields within a row are separated by "##", and a
 * row's place in its table is its id, counted from 1. Loading therefore replaces rows from the top
 * and leaves those beyond the file's end as they were. Two tests carry the loaded tables on into a
 * SaveFile, where the number of rows decides how many counters are kept.
 */
#include "file/UnlockTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveFileFixture.h"

namespace {

using Rows = std::vector<std::string>;

TEST(UnlockTables, BuiltInRowsAreThisBuildsRecords) {
    const UnlockTables tables = UnlockTables::builtIn();
    EXPECT_EQ(tables.strEnd, Rows{"1회차 클리어##go엔딩1##1##엔딩1##113##"});
    ASSERT_EQ(tables.strEp.size(), 28u);
    EXPECT_EQ(tables.strEp[0], "1장##go01##1##01##3##");
    EXPECT_EQ(tables.strEp[12], "13장##go13##1##13##3##");
    EXPECT_EQ(tables.strEp[13], "14장##go13##129##13##129##");
    EXPECT_EQ(tables.strEp[21], "22장##go22##1##22##3##");
    const Rows lastScenes = {"23-T", "24-T", "26-B", "25-T", "26-B-STAFF", "24-T-STAFF"};
    // The six last scenes follow at indices 22 to 27; the first four end in "3" and the two STAFF
    // rows in "2", so strEp[26] ends with "26-B-STAFF##2##".
    for (size_t i = 0; i < lastScenes.size(); ++i) {
        const std::string page = i < 4 ? "3" : "2";
        EXPECT_TRUE(tables.strEp[22 + i].ends_with("##go" + lastScenes[i] + "##1##" + lastScenes[i] + "##" + page + "##"))
            << tables.strEp[22 + i];
    }
    EXPECT_EQ(tables.strCG, (Rows{"cg##ecg_01##ecg_01##none", "cg##ecg_02##ecg_02##none",
                                  "cg##ecg_03_02##ecg_03_02##none", "cg##ecg_04##ecg_04##none",
                                  "cg##ecg_05##ecg_05##none", "cg##ecg_06##ecg_06##none"}));
    // 17 rows of g files come first, then 16 of y files whose numbering starts again at 01, so
    // index 17 is y_ex_1.
    ASSERT_EQ(tables.strVoice.size(), 33u);
    EXPECT_EQ(tables.strVoice[0], "01. 하늘 - 인사##g_ex_1.mp3");
    EXPECT_TRUE(tables.strVoice[16].starts_with("17. ") && tables.strVoice[16].ends_with("##g_ex_17.mp3"));
    EXPECT_TRUE(tables.strVoice[17].starts_with("01. ") && tables.strVoice[17].ends_with("##y_ex_1.mp3"));
    EXPECT_TRUE(tables.strVoice[32].starts_with("16. ") && tables.strVoice[32].ends_with("##y_ex_16.mp3"));
    EXPECT_EQ(tables.strInfo, Rows{"001##00_01##46##."});
    EXPECT_EQ(tables.strArch, Rows{""});
}

TEST(UnlockTables, OneRecordALine) {
    // A line feed ends a row and does not open another, so "a\nb\n" gives two rows, a lone line
    // feed one empty row and an empty text none. Blank lines in between are kept, because dropping
    // one would shift the ids of the rows after it.
    const std::vector<std::pair<std::string, Rows>> cases = {
        {"", {}},
        {"\n", {""}},
        {"a##b", {"a##b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\na\n\nb", {"", "a", "", "b"}},
    };
    for (const auto& [text, rows] : cases) EXPECT_EQ(UnlockTables::parse(text), rows) << text;
}

TEST(UnlockTables, FileReplacesTheRowsOfItsIdsAndMissingFilesKeepTheBuiltInRows) {
    TempFolder folder;
    // Two rows against six built-in ones: ids 1 and 2 are replaced and 3 to 6 stay. The second row
    // names two pictures, separated by "|".
    const std::string cg = "cg##a##a##none\ncg##b##b|b2##none\n";
    ASSERT_TRUE(stage::files::writeWhole(folder / "cg.txt",
                                         std::span(reinterpret_cast<const uint8_t*>(cg.data()), cg.size())));
    const UnlockTables loaded = UnlockTables::load(folder.path());
    const UnlockTables built = UnlockTables::builtIn();
    ASSERT_EQ(loaded.strCG.size(), built.strCG.size());
    EXPECT_EQ(loaded.strCG[0], "cg##a##a##none");
    EXPECT_EQ(loaded.strCG[1], "cg##b##b|b2##none");
    EXPECT_EQ(loaded.strCG[2], built.strCG[2]);
    EXPECT_EQ(loaded.strEp, built.strEp);
    EXPECT_EQ(loaded.strArch, built.strArch);
    EXPECT_EQ(UnlockTables::load(folder / "missing").strVoice, built.strVoice);

    SaveFile save((folder / "save").string() + "/", nullptr, loaded);
    EXPECT_EQ(save.getCGCount(), 6);
    std::string notice;
    save.m_fnNotice = [&](const std::string& text) { notice = text; };
    save.setCGData("b", true);
    // "b" is found in the row at index 1, and the notice gives its id counted from 1.
    EXPECT_EQ(notice, "#c=2;");
}

TEST(UnlockTables, LongerFileAddsRows) {
    Rows rows = {"a", "b"};
    UnlockTables::overlay(rows, {"x", "y", "z"});
    EXPECT_EQ(rows, (Rows{"x", "y", "z"}));
}

// A present but empty or short file must not shrink a kind: the next write would drop the stored
// counters of the ids beyond it.
TEST(UnlockTables, EmptyOrShortFileKeepsTheStoredProgress) {
    for (const std::string text : {"", "\n", "only##one"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        const auto write = [](const std::filesystem::path& file, const std::string& bytes) {
            std::filesystem::create_directories(file.parent_path());
            ASSERT_TRUE(stage::files::writeWhole(
                file, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
        };
        write(folder / "tables" / "episode.txt", text);
        // Three counters for 28 episodes, as a store written with fewer rows would have them.
        write(folder / "save" / "zelmor.ep", "0|2|1");
        SaveFile save((folder / "save").string() + "/", nullptr, UnlockTables::load(folder / "tables"));
        EXPECT_EQ(save.getEpCount(), 28);
        // Id 1 is the first counter, so 0 becomes 1 and the store is written; the 2 and the 1
        // after it must survive and the rest is filled with 0.
        save.setEpData(1, true);
        EXPECT_TRUE(save.getEpCheck(2));
        EXPECT_TRUE(save.getEpCheck(3));
        const auto stored = stage::files::readWhole(folder / "save" / "zelmor.ep");
        ASSERT_TRUE(stored);
        EXPECT_TRUE(std::string(stored->begin(), stored->end()).starts_with("1|2|1|0|"));
    }
}

// The shipped tables hold exactly this build's records.
TEST(UnlockTables, ShippedTablesAreTheBuiltInRows) {
    const std::filesystem::path shippedFolder = std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "tables";
    const UnlockTables built = UnlockTables::builtIn();
    for (const char* name : {"ending.txt", "episode.txt", "cg.txt", "voice.txt", "tip.txt", "achievement.txt"}) {
        const auto bytes = stage::files::readWhole(shippedFolder / name);
        ASSERT_TRUE(bytes) << name;
        std::vector<std::string> fileRows = UnlockTables::parse(std::string(bytes->begin(), bytes->end()));
        const UnlockTables* tables = &built;
        const std::string file = name;
        // The last branch takes whatever name is left, so a file added to the list needs a branch
        // of its own.
        const Rows& rows = file == "ending.txt"  ? tables->strEnd
                           : file == "episode.txt" ? tables->strEp
                           : file == "cg.txt"      ? tables->strCG
                           : file == "voice.txt"   ? tables->strVoice
                           : file == "tip.txt"     ? tables->strInfo
                                                   : tables->strArch;
        // strArch holds one empty row, so achievement.txt must contain a line feed: an empty file
        // would parse to no rows and differ.
        EXPECT_EQ(fileRows, rows) << name;
    }
}

}  // namespace
