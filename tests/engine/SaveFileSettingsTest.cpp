/*
 * Exercises the settings, read-page marks, map gates and unlock-all switch of the save store,
 * through its getters and through the exact text of its files. A test plants a file or starts
 * without one, opens a store, changes it, then compares the text on disk or opens a second store
 * to see what survived. The store reads its files when it is opened, so a planted file must exist
 * before open(). The mark tests give the store its position through m_fnPlace, mostly as a lambda
 * over a local Place that the test moves between calls.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SaveFileFixture.h"

namespace {

// Ids start at 1 and are not range-checked, so a mark must name a scene from 1 to 200: {2, 9} sets
// index 1 and the text begins "0|9|0". Unnamed scenes are written as 0.
std::string marksText(const std::vector<std::pair<int, int>>& marks) {
    std::vector<int> values(200, 0);
    for (auto [id, mark] : marks) values[static_cast<size_t>(id - 1)] = mark;
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "|" : "") + std::to_string(values[i]);
    return text;
}

TEST_F(SaveFileTest, SettingsDefaultWithoutAFileAndEveryChangeWritesAll19) {
    const auto save = open();
    const std::vector<double> defaults = {1, 1, 0, 1, 0.25, 0.5, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < defaults.size(); ++i) EXPECT_EQ(save->getIniData(static_cast<int64_t>(i)), defaults[i]) << i;
    // Index 19 lies past the 19 settings and has no default. NaN never equals itself, so isnan is
    // needed here instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(save->getIniData(19)));
    EXPECT_FALSE(exists("zelmor.ini"));

    save->setIniData(4, 0.4);
    EXPECT_EQ(textOf("zelmor.ini"), "1|1|0|1|0.4|0.5|1|1|1|1|0|0|0|0|0|0|0|0|0");
    // An index beyond the 19 is kept in memory, but the file text stays as it was.
    save->setIniData(25, 3);
    EXPECT_EQ(save->getIniData(25), 3);
    EXPECT_EQ(textOf("zelmor.ini"), "1|1|0|1|0.4|0.5|1|1|1|1|0|0|0|0|0|0|0|0|0");
}

TEST_F(SaveFileTest, NumbersAreWrittenInTheirShortestTextAndReadBackExactly) {
    // Each text is the shortest that reads back as the same double. Negative zero is written as
    // "0" and still passes the read-back check, because -0.0 == 0.0.
    const std::vector<std::pair<double, std::string>> cases = {
        {(437.0 - 160) / 380, "0.7289473684210527"}, {2, "2"}, {-0.0, "0"}, {-3.5, "-3.5"},
        {1e-7, "1e-07"},  {123456.789, "123456.789"}, {1e21, "1e+21"},
    };
    for (const auto& [value, text] : cases) {
        // The writing store is a temporary that is gone after this statement, so the read below
        // can only get the value from the file.
        open()->setIniData(4, value);
        const std::string written = textOf("zelmor.ini");
        EXPECT_EQ(written, "1|1|0|1|" + text + "|0.5|1|1|1|1|0|0|0|0|0|0|0|0|0");
        EXPECT_EQ(open()->getIniData(4), value) << text;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    // Three stores in a row each change one value, so the later ones must also read "Infinity" and
    // "NaN" and write them back unchanged.
    open()->setIniData(4, infinity);
    open()->setIniData(5, std::nan(""));
    open()->setIniData(6, -infinity);
    EXPECT_EQ(textOf("zelmor.ini"), "1|1|0|1|Infinity|NaN|-Infinity|1|1|1|0|0|0|0|0|0|0|0|0");
    const auto reread = open();
    EXPECT_EQ(reread->getIniData(4), infinity);
    EXPECT_TRUE(std::isnan(reread->getIniData(5))) << "the store's own NaN, not the default";
    EXPECT_EQ(reread->getIniData(6), -infinity);
}

TEST_F(SaveFileTest, DamagedSettingsFileKeepsTheDefaultsOfWhatItLacks) {
    // "x", the empty piece and "inf" are not accepted as numbers, so indexes 1, 2 and 4 keep 1, 0
    // and 0.25. Blanks around 0.7 are ignored, 0x1F reads as 31, and the final 42 is the twentieth
    // piece, index 19.
    put("zelmor.ini", "2|x||  0.7 |inf|0x1F|1|1|1|1|0|0|0|0|0|0|0|0|0|42");
    const auto save = open();
    EXPECT_EQ(save->getIniData(0), 2);
    EXPECT_EQ(save->getIniData(1), 1);
    EXPECT_EQ(save->getIniData(2), 0);
    EXPECT_EQ(save->getIniData(3), 0.7);
    EXPECT_EQ(save->getIniData(4), 0.25);
    EXPECT_EQ(save->getIniData(5), 31);
    EXPECT_EQ(save->getIniData(19), 42);  // held for the run, dropped by the next write
    // Changing index 0 rewrites the whole file, which also replaces the damaged pieces with the
    // defaults held in memory.
    save->setIniData(0, 0);
    EXPECT_EQ(textOf("zelmor.ini"), "0|1|0|0.7|0.25|31|1|1|1|1|0|0|0|0|0|0|0|0|0");

    // Eighteen separators make nineteen empty pieces. Reading an empty piece as 0 would show at
    // once at index 0, whose default is 1.
    put("zelmor.ini", std::string(18, '|'));
    const auto separators = open();
    const double defaults[19] = {1, 1, 0, 1, 0.25, 0.5, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int64_t i = 0; i < 19; ++i)
        EXPECT_EQ(separators->getIniData(i), defaults[i]) << "an empty piece keeps its default: " << i;

    // Both exponents are beyond the range of a double, which ends near 1.8e308.
    put("zelmor.ini", "1e309|-1e400| |0");
    const auto overflowing = open();
    EXPECT_EQ(overflowing->getIniData(0), 1) << "a decimal that overflows is damage, not infinity";
    EXPECT_EQ(overflowing->getIniData(1), 1);
    EXPECT_EQ(overflowing->getIniData(2), 0);
    EXPECT_EQ(overflowing->getIniData(3), 0);

    put("zelmor.ini", "0|2");
    const auto shortFile = open();
    EXPECT_EQ(shortFile->getIniData(1), 2);
    EXPECT_EQ(shortFile->getIniData(4), 0.25);
    EXPECT_EQ(shortFile->getIniData(18), 0);
}

TEST_F(SaveFileTest, ReadPageMarksOnlyGrowAndAnUnchangedMarkWritesNothing) {
    struct Case {
        int64_t scene;
        double page, mark;
        bool written;
    };
    // Marks from the file: scene 1 at 7, scene 2 at 3, scene 3 at 5.
    const std::vector<Case> cases = {
        {1, 5, 7, false}, {2, 5, 5, true}, {3, 5, 5, false}, {4, 2, 2, true}, {2, 4, 5, false}, {2, 9, 9, true},
    };
    // A file shorter than the script is accepted; scenes after the third start at 0.
    put("zelmor.skp", "7|3|5");
    const auto save = open();
    SaveFile::Place place{true, 0, 0};
    save->m_fnPlace = [&] { return place; };
    for (const Case& c : cases) {
        // With the file removed before each call, its presence afterwards proves that this call
        // wrote it. After a case that writes nothing the file is already gone, so remove must also
        // report true for a missing file.
        ASSERT_TRUE(stage::files::remove(file("zelmor.skp")));
        place.iSceneID = c.scene;
        place.iPage = c.page;
        save->setSkipPage();
        // For {2, 4, 5} the mark is already 5, so page 4 leaves it there; {2, 9, 9} then raises
        // it.
        EXPECT_EQ(save->getSkipPage(), c.mark) << c.scene << " " << c.page;
        EXPECT_EQ(exists("zelmor.skp"), c.written) << c.scene << " " << c.page;
    }
    EXPECT_EQ(textOf("zelmor.skp"), marksText({{1, 7}, {2, 9}, {3, 5}, {4, 2}}));
}

TEST_F(SaveFileTest, SceneOutsideTheScriptIsMarkedInMemoryOnly) {
    const auto save = open();
    // Scene 0 is just below the first scene. Its mark can be read back, yet the file written holds
    // 200 zeros, as it covers scenes 1 to 200 only.
    SaveFile::Place place{true, 0, 6};
    save->m_fnPlace = [&] { return place; };
    save->setSkipPage();
    EXPECT_EQ(save->getSkipPage(), 6);
    EXPECT_EQ(textOf("zelmor.skp"), marksText({}));
    place.iSceneID = 201;
    EXPECT_EQ(save->getSkipPage(), 0);
    EXPECT_EQ(save->getSkipCount(), 200);
}

TEST_F(SaveFileTest, SkippingEverythingOffersEveryPageAndMarksNothing) {
    const auto save = open();
    // With the first member false the getter answers 1000 instead of a mark, and the setter
    // returns without even creating the folder.
    save->m_fnPlace = [] { return SaveFile::Place{false, 1, 40}; };
    EXPECT_EQ(save->getSkipPage(), 1000);
    save->setSkipPage();
    EXPECT_FALSE(exists("zelmor.skp"));
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(SaveFileTest, DamagedMarkFileReadsWhatItCan) {
    put("zelmor.skp", "4|x|-|");
    const auto save = open();
    SaveFile::Place place{true, 1, 0};
    save->m_fnPlace = [&] { return place; };
    EXPECT_EQ(save->getSkipPage(), 4);
    place.iSceneID = 2;
    EXPECT_EQ(save->getSkipPage(), 0);
    place.iPage = 1;
    // The unreadable "x" counts as mark 0, so page 1 is an advance and gets written; the good mark
    // 4 of scene 1 is carried along.
    save->setSkipPage();
    EXPECT_EQ(textOf("zelmor.skp"), marksText({{1, 4}, {2, 1}}));
}

TEST_F(SaveFileTest, DungeonGateOpensOnlyForItsMapWithEveryTipOfItsRangeSet) {
    struct Gate {
        std::string scene;
        int64_t first, last;
    };
    // The ranges join without gaps from 1 to 85, and there is no gate for map_05.
    const std::vector<Gate> gates = {{"map_01", 1, 14},  {"map_02", 15, 25}, {"map_03", 26, 34}, {"map_04", 35, 54},
                                     {"map_06", 55, 70}, {"map_07", 71, 77}, {"map_08", 78, 85}};
    for (const Gate& gate : gates) {
        const auto save = open();
        // Leaves out the last tip, so setting it later must be what opens the gate. Clearing the
        // first tip then shows that both ends belong to the range.
        for (int64_t tip = gate.first; tip < gate.last; ++tip) save->setInfoData(tip, true);
        EXPECT_FALSE(save->getDundeonSkip(gate.scene)) << gate.scene;
        save->setInfoData(gate.last, true);
        EXPECT_TRUE(save->getDundeonSkip(gate.scene)) << gate.scene;
        save->setInfoData(gate.first, false);
        EXPECT_FALSE(save->getDundeonSkip(gate.scene)) << gate.scene;
    }
    const auto save = open();
    for (int64_t tip = 1; tip <= 85; ++tip) save->setInfoData(tip, true);
    // Every tip is set here, so only the name can refuse: it must match exactly, including case,
    // digits and trailing blanks.
    for (const char* scene : {"map_05", "Map_01", "map_01 ", "map_1", "map_010", "", "TITLE"})
        EXPECT_FALSE(save->getDundeonSkip(scene)) << scene;
    // Shows that the refusals above came from the names and not from missing tips.
    EXPECT_TRUE(save->getDundeonSkip("map_08"));
}

TEST_F(SaveFileTest, UnlockAllChangesMemoryOnlyUntilTheNextWriteOfEachKind) {
    {
        const auto save = open();
        for (int i = 0; i < 3; ++i) save->setEndData(1, true);
    }
    const auto save = open();
    SaveFile::Place place{true, 1, 0};
    save->m_fnPlace = [&] { return place; };
    // Sets the ending count to 1 in memory even though it was 3, while the file keeps its "3".
    save->setCheat();
    EXPECT_TRUE(save->getEpCheck(28));
    EXPECT_EQ(save->getEndNumber(1), 1);
    EXPECT_EQ(save->getVoiceClear(), 33);
    EXPECT_EQ(save->getArchFile(1), "");  // the build's one achievement record is empty
    EXPECT_TRUE(save->getArchData(1));
    EXPECT_FALSE(save->getDundeonSkip("map_01"));  // tips 2 ... 14 have no records
    for (int64_t scene : {1, 200}) {
        place.iSceneID = scene;
        EXPECT_EQ(save->getSkipPage(), 999) << scene;
    }
    place.iSceneID = 201;
    EXPECT_EQ(save->getSkipPage(), 0);
    EXPECT_EQ(stage::files::listFolder(savePath()), std::vector<std::string>{"zelmor.end"});
    EXPECT_EQ(textOf("zelmor.end"), "3");

    // Opened before the first store writes again, so it sees the disk as a restart would: none of
    // the unlocks, and the old count of 3.
    const auto restarted = open();
    EXPECT_FALSE(restarted->getEpCheck(28));
    EXPECT_EQ(restarted->getEndNumber(1), 3);

    // The next write uses the count in memory, 1 + 1 = 2, and so replaces the 3 on disk.
    save->setEndData(1, true);
    EXPECT_EQ(textOf("zelmor.end"), "2");
}

}  // namespace
