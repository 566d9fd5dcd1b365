/*
 * Exercises the six kinds of unlock records (end, ep, cg, voice, info and arch): their counters or
 * flags, their files and the searches that turn a page's key into a record id. State is changed
 * through the setters and checked through getters, file text and reopened stores. Tests that need
 * particular keys or table sizes pass their own UnlockTables to open(); the others run on the
 * built-in ones. Ids start at 1, and a search answers 0 when it has nothing to offer.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SaveFileFixture.h"

namespace {

TEST_F(SaveFileTest, FreshStoreHasEveryKindLockedAtItsBuildCount) {
    const auto save = open();
    struct Kind {
        const char* name;
        int64_t count, clear;
        bool firstUnlocked;
        double firstNumber;
    };
    const std::vector<Kind> kinds = {
        {"end", save->getEndCount(), save->getEndClear(), save->getEndCheck(1), save->getEndNumber(1)},
        {"ep", save->getEpCount(), save->getEpClear(), save->getEpCheck(1), save->getEpNumber(1)},
        {"cg", save->getCGCount(), save->getCGClear(), save->getCGData(1), save->getCGNumber(1)},
        {"voice", save->getVoiceCount(), save->getVoiceClear(), save->getVoiceData(1), save->getVoiceNumber(1)},
        {"info", save->getInfoCount(), save->getInfoClear(), save->getInfoData(1), save->getInfoNumber(1)},
        {"arch", save->getArchCount(), save->getArchClear(), save->getArchData(1), save->getArchNumber(1)},
    };
    // In the same order as the rows of kinds, since the loop pairs the two by index.
    const std::vector<int64_t> counts = {1, 28, 6, 33, 1, 1};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].count, counts[i]) << kinds[i].name;
        EXPECT_EQ(kinds[i].clear, 0) << kinds[i].name;
        EXPECT_FALSE(kinds[i].firstUnlocked) << kinds[i].name;
        EXPECT_EQ(kinds[i].firstNumber, 0) << kinds[i].name;
    }
    // The end and cg records stay hidden while locked, whereas a voice record can be read from the
    // start.
    EXPECT_EQ(save->getEndData(1), "");
    EXPECT_EQ(save->getCGFile(1), "");
    EXPECT_EQ(save->getVoiceFile(5), "05. 하늘 - 밤##g_ex_5.mp3");  // listed while locked
    // One past the 33 voices, so there is no record to list.
    EXPECT_EQ(save->getVoiceFile(34), "");
}

TEST_F(SaveFileTest, CounterSettersCountReachesAndFalseClears) {
    const auto save = open();
    for (int i = 0; i < 3; ++i) save->setEndData(1, true);
    EXPECT_TRUE(save->getEndCheck(1));
    EXPECT_EQ(save->getEndNumber(1), 3);
    EXPECT_EQ(textOf("zelmor.end"), "3");
    EXPECT_EQ(save->getEndData(1), "1회차 클리어##go엔딩1##1##엔딩1##113##");

    save->setEpData(28, true);
    save->setEpData(2, true);
    // False sets the count straight back to 0, so place 2 of the file reads 0 and only entry 28
    // counts as cleared.
    save->setEpData(2, false);
    EXPECT_EQ(textOf("zelmor.ep"), "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1");
    EXPECT_EQ(save->getEpClear(), 1);

    const auto again = open();
    EXPECT_EQ(again->getEndNumber(1), 3);
    EXPECT_TRUE(again->getEpCheck(28));
    EXPECT_FALSE(again->getEpCheck(2));
}

TEST_F(SaveFileTest, IdsOutsideTheTableNeverUnlockThroughCountersAndFlagsLastOneRun) {
    const auto save = open();
    // The table has one ending. A counter outside it reads as NaN, which the check treats as
    // locked, and the file written still covers that one ending.
    save->setEndData(26, true);
    EXPECT_FALSE(save->getEndCheck(26));
    EXPECT_TRUE(std::isnan(save->getEndNumber(26)));
    EXPECT_EQ(textOf("zelmor.end"), "0");

    // A flag, unlike a counter, does take effect outside the table. It has no record text and no
    // place in the file, so a reopened store does not know it.
    save->setInfoData(5, true);
    EXPECT_TRUE(save->getInfoData(5));
    EXPECT_EQ(save->getInfoFile(5), "");
    EXPECT_EQ(textOf("zelmor.inf"), "0");
    EXPECT_FALSE(open()->getInfoData(5));
}

TEST_F(SaveFileTest, FlagSettersWriteOnlyWhenTheFlagChanges) {
    using Setter = std::function<void(SaveFile&, bool)>;
    using Getter = std::function<std::string(SaveFile&)>;
    const std::vector<std::tuple<std::string, Setter, Getter>> kinds = {
        {"zelmor.inf", [](SaveFile& s, bool b) { s.setInfoData(1, b); }, [](SaveFile& s) { return s.getInfoFile(1); }},
        {"zelmor.arc", [](SaveFile& s, bool b) { s.setArchData(1, b); }, [](SaveFile& s) { return s.getArchFile(1); }},
    };
    for (const auto& [name, set, record] : kinds) {
        const auto save = open();
        set(*save, false);
        // Clearing a flag that is already clear is no change, so no file appears.
        EXPECT_FALSE(exists(name)) << name;
        set(*save, true);
        EXPECT_EQ(textOf(name), "1") << name;
        // With the file gone, setting the same flag again would reveal a needless write by
        // recreating it.
        ASSERT_TRUE(stage::files::remove(file(name)));
        set(*save, true);
        EXPECT_FALSE(exists(name)) << name;
        set(*save, false);
        EXPECT_EQ(textOf(name), "0") << name;
        EXPECT_EQ(record(*save), "") << name;
    }
    // The built-in arch record is empty even when unlocked, so the info record is used to show
    // that the text appears with its flag.
    const auto save = open();
    save->setInfoData(1, true);
    EXPECT_EQ(save->getInfoFile(1), "001##00_01##46##.");
}

TEST_F(SaveFileTest, CGUnlockByKeyWritesThenPostsItsNoticeOnce) {
    const auto save = open();
    std::vector<std::string> notices;
    // The checks inside the callback fix the order: by the time the notice is posted, both the
    // memory and the file must already hold the unlock.
    save->m_fnNotice = [&](const std::string& notice) {
        EXPECT_TRUE(save->getCGData(1));
        EXPECT_EQ(textOf("zelmor.cg"), "1|0|0|0|0|0");
        notices.push_back(notice);
    };
    save->setCGData("ecg_01", false);
    save->setCGData("ecg_03", true);  // only part of the key of "ecg_03_02"
    EXPECT_FALSE(exists("zelmor.cg"));
    save->setCGData("ecg_01", true);
    // Unlocking by key stops at the first time: no second notice, and the count stays at 1.
    save->setCGData("ecg_01", true);
    EXPECT_EQ(notices, std::vector<std::string>{"#c=1;"});
    EXPECT_EQ(save->getCGNumber(1), 1);
    EXPECT_EQ(save->getCGFile(1), "cg##ecg_01##ecg_01##none");

    // The first callback expects only entry 1 in the file and would fail once entry 3 is unlocked,
    // so it is replaced.
    save->m_fnNotice = [&](const std::string& notice) { notices.push_back(notice); };
    save->setCGData("ecg_03_02", true);
    // The number in the notice is the entry's place in the table, counted from 1.
    EXPECT_EQ(notices.back(), "#c=3;");
}

TEST_F(SaveFileTest, CGAndVoiceCountersByIdIgnoreClearingALockedEntry) {
    const auto save = open();
    save->setCGDataID(2, false);
    save->setVoiceData(2, false);
    EXPECT_FALSE(exists("zelmor.cg"));
    EXPECT_FALSE(exists("zelmor.voc"));
    save->setCGDataID(2, true);
    // By id every call counts, so the file shows 2 here, where two calls by key would leave 1.
    save->setCGDataID(2, true);
    save->setVoiceData(33, true);
    EXPECT_EQ(textOf("zelmor.cg"), "0|2|0|0|0|0");
    EXPECT_EQ(save->getVoiceNumber(33), 1);
    // One clearing call takes the count from 2 to 0 rather than down by one.
    save->setCGDataID(2, false);
    EXPECT_EQ(textOf("zelmor.cg"), "0|0|0|0|0|0");
}

TEST_F(SaveFileTest, PageHooksFindTheFirstLockedRecordOfTheKey) {
    struct Case {
        const char* kind;
        std::string name, data;
        int64_t expected;
    };
    // Name and data must both match. Ids need not follow the names: "13" with "129" is record 14.
    // For tips "00.01" finds the same record as "00_01", and empty data finds nothing.
    const std::vector<Case> cases = {
        {"ep", "01", "3", 1},      {"ep", "01", "4", 0},      {"ep", "13", "129", 14},   {"ep", "22", "3", 22},
        {"ep", "26-B", "3", 25},   {"ep", "24-T-STAFF", "2", 28}, {"ep", "02", "1", 0}, {"end", "엔딩1", "113", 1},
        {"end", "엔딩1", "1", 0},  {"info", "00_01", "46", 1},  {"info", "00.01", "46", 1}, {"info", "00_01", "", 0},
        {"info", "00_01", "47", 0}, {"arch", "", "", 0},
    };
    const auto save = open();
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        const int64_t found = kind == "ep"     ? save->searchEp(c.name, c.data)
                              : kind == "end"  ? save->searchEnd(c.name, c.data)
                              : kind == "info" ? save->searchInfo(c.name, c.data)
                                               : save->searchArch(c.name, c.data);
        EXPECT_EQ(found, c.expected) << c.kind << " " << c.name << " " << c.data;
    }
    // An unlocked record is passed over, and with no other locked record under that key the answer
    // becomes 0.
    save->setEpData(1, true);
    EXPECT_EQ(save->searchEp("01", "3"), 0);
    save->setInfoData(1, true);
    EXPECT_EQ(save->searchInfo("00_01", "46"), 0);
}

TEST_F(SaveFileTest, PageHookKeysReplaceOnlyTheFirstBracketsAndNeverMatchAtTheStart) {
    UnlockTables tables;
    // "s(1)(2)" becomes "s_1_(2)" and finds record 2; replacing every bracket would give "s_1__2_"
    // and find record 3. Record 1 has its key at the very start of the text, where it does not
    // count as a match.
    tables.strEnd = {"##x##1##at the start", "t##go##1##s_1_(2)##3##", "t##go##1##s_1__2_##3##"};
    tables.strInfo = {"t##v_1__2##5##body"};
    const auto save = open(tables);
    EXPECT_EQ(save->searchEnd("x", "1"), 0);
    EXPECT_EQ(save->searchEnd("s(1)(2)", "3"), 2);
    save->setEndData(2, true);
    // With record 2 unlocked the search does not fall through to record 3, which has a different
    // key.
    EXPECT_EQ(save->searchEnd("s(1)(2)", "3"), 0);
    // The key "v(1).2" turns into "v_1__2": one underscore for each bracket and one for the dot.
    EXPECT_EQ(save->searchInfo("v(1).2", "5"), 1);  // tips also write the first "." as "_"
    EXPECT_EQ(save->searchEnd("v(1).2", "5"), 0);
}

TEST_F(SaveFileTest, SearchTermTipsOpenAfterEveryTenSearches) {
    UnlockTables tables;
    // No search below uses the key "nowhere", so an answer other than 0 can only come from the
    // search counter.
    tables.strInfo.assign(135, "t##nowhere##1##body");
    {
        const auto save = open(tables);
        // Searches without a word must leave the counter alone, or the nine below would reach ten
        // too early.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(save->searchInfo("@검색어", ""), 0);  // no count
        for (int i = 1; i < 10; ++i) EXPECT_EQ(save->searchInfo("@검색어", "word"), 0) << i;
        EXPECT_EQ(save->searchInfo("@검색어", "word"), 126);
        // The counter is past ten and tip 126 is still locked, so it is offered again, this time
        // for another key.
        EXPECT_EQ(save->searchInfo("@other", "x"), 126);  // any key that finds nothing
    }
    {
        const auto save = open(tables);
        save->setInfoData(126, true);
        EXPECT_EQ(save->searchInfo("@검색어", "word"), 0);  // the count jumps to 10, then 11
        // These eight bring the counter from 11 to 19; the next search makes 20 and offers tip
        // 127.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(save->searchInfo("@검색어", "word"), 0);
        EXPECT_EQ(save->searchInfo("@검색어", "word"), 127);
    }
    // The tip set above was written to this file, which would otherwise be read by the next store.
    ASSERT_TRUE(stage::files::remove(file("zelmor.inf")));
    const auto built = open();
    // The built-in table has a single tip, so there is no record 126 to offer however often one
    // searches.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(built->searchInfo("@검색어", "word"), 0);
}

TEST_F(SaveFileTest, EndingClearCountsOnlyEndings1To25) {
    UnlockTables tables;
    tables.strEnd.assign(30, "t##go##1##s##1##");
    const auto save = open(tables);
    // The ids stand on both sides of the limit: 1 and 25 are counted, 26 and 30 are not, although
    // the table has records for them.
    for (int64_t id : {1, 25, 26, 30}) save->setEndData(id, true);
    EXPECT_EQ(save->getEndClear(), 2);
}

TEST_F(SaveFileTest, DamagedCounterFileKeepsDefaultsWhereItCannotBeRead) {
    // "abc" and the empty piece fall back to 0, a fraction is kept, and " 0x10 " reads as 16 with
    // its blanks ignored.
    put("zelmor.ep", "1|abc||2.5| 0x10 |NaN");
    put("zelmor.end", "0|4|7");
    const auto save = open();
    EXPECT_EQ(save->getEpNumber(1), 1);
    EXPECT_EQ(save->getEpNumber(2), 0);
    EXPECT_EQ(save->getEpNumber(3), 0);
    EXPECT_EQ(save->getEpNumber(4), 2.5);
    EXPECT_EQ(save->getEpNumber(5), 16);
    EXPECT_TRUE(std::isnan(save->getEpNumber(6))) << "the store's own \"NaN\" reads back as itself";
    EXPECT_EQ(save->getEpNumber(7), 0);
    // The unreadable count became 0, so record 2 is still locked and the search can offer it.
    EXPECT_EQ(save->searchEp("02", "3"), 2);

    // Ids beyond the table hold for the run; the next write covers the table only.
    EXPECT_EQ(save->getEndNumber(2), 4);
    // Endings 2 and 3 come from the file alone and still count, because the total is not limited
    // to the table.
    EXPECT_EQ(save->getEndClear(), 2);
    // Ending 1 goes from 0 to 1, and the rewrite drops the 4 and the 7.
    save->setEndData(1, true);
    EXPECT_EQ(textOf("zelmor.end"), "1");
}

}  // namespace
