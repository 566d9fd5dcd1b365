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
    for (size_t i = 0; i < lastScenes.size(); ++i) {
        const std::string page = i < 4 ? "3" : "2";
        EXPECT_TRUE(tables.strEp[22 + i].ends_with("##go" + lastScenes[i] + "##1##" + lastScenes[i] + "##" + page + "##"))
            << tables.strEp[22 + i];
    }
    EXPECT_EQ(tables.strCG, (Rows{"cg##ecg_01##ecg_01##none", "cg##ecg_02##ecg_02##none",
                                  "cg##ecg_03_02##ecg_03_02##none", "cg##ecg_04##ecg_04##none",
                                  "cg##ecg_05##ecg_05##none", "cg##ecg_06##ecg_06##none"}));
    ASSERT_EQ(tables.strVoice.size(), 33u);
    EXPECT_EQ(tables.strVoice[0], "01. 가온 - 인사##g_ex_1.mp3");
    EXPECT_TRUE(tables.strVoice[16].starts_with("17. ") && tables.strVoice[16].ends_with("##g_ex_17.mp3"));
    EXPECT_TRUE(tables.strVoice[17].starts_with("01. ") && tables.strVoice[17].ends_with("##y_ex_1.mp3"));
    EXPECT_TRUE(tables.strVoice[32].starts_with("16. ") && tables.strVoice[32].ends_with("##y_ex_16.mp3"));
    EXPECT_EQ(tables.strInfo, Rows{"001##00_01##46##."});
    EXPECT_EQ(tables.strArch, Rows{""});
}

TEST(UnlockTables, OneRecordALine) {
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

TEST(UnlockTables, FileReplacesItsTableAndMissingFilesKeepTheBuiltInRows) {
    TempFolder folder;
    const std::string cg = "cg##a##a##none\ncg##b##b|b2##none\n";
    ASSERT_TRUE(stage::files::writeWhole(folder / "cg.txt",
                                         std::span(reinterpret_cast<const uint8_t*>(cg.data()), cg.size())));
    const UnlockTables loaded = UnlockTables::load(folder.path());
    const UnlockTables built = UnlockTables::builtIn();
    EXPECT_EQ(loaded.strCG, (Rows{"cg##a##a##none", "cg##b##b|b2##none"}));
    EXPECT_EQ(loaded.strEp, built.strEp);
    EXPECT_EQ(loaded.strArch, built.strArch);
    EXPECT_EQ(UnlockTables::load(folder / "missing").strVoice, built.strVoice);

    SaveFile save((folder / "save").string() + "/", nullptr, loaded);
    EXPECT_EQ(save.getCGCount(), 2);
    std::string notice;
    save.m_fnNotice = [&](const std::string& text) { notice = text; };
    save.setCGData("b", true);
    EXPECT_EQ(notice, "#c=2;");
}

// The shipped tables hold the build's rows first, then the demo game's own.
TEST(UnlockTables, ShippedTablesStartWithTheBuiltInRows) {
    const UnlockTables shipped = UnlockTables::load(std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "tables");
    const UnlockTables built = UnlockTables::builtIn();
    const std::vector<std::pair<const Rows*, const Rows*>> kinds = {
        {&shipped.strEnd, &built.strEnd},     {&shipped.strEp, &built.strEp},     {&shipped.strCG, &built.strCG},
        {&shipped.strVoice, &built.strVoice}, {&shipped.strInfo, &built.strInfo}, {&shipped.strArch, &built.strArch},
    };
    for (const auto& [file, rows] : kinds) {
        ASSERT_GE(file->size(), rows->size());
        EXPECT_EQ(Rows(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(rows->size())), *rows);
    }
    EXPECT_GT(shipped.strEnd.size(), built.strEnd.size());
    EXPECT_GT(shipped.strCG.size(), built.strCG.size());
    EXPECT_GT(shipped.strVoice.size(), built.strVoice.size());
    EXPECT_GT(shipped.strInfo.size(), built.strInfo.size());
    EXPECT_GT(shipped.strArch.size(), built.strArch.size());
}

}  // namespace
