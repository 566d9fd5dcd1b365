/*
 * Exercises the save slots and the last-play record: their text on disk, how damaged text is read
 * and what a failed write leaves behind. Slots are joined by "|()|", and the title, data and time
 * inside a slot by "-*%-". Tests compare the whole file text, so a slot that shifts is noticed.
 * Comparing one store with a second one opened on the same folder tells what is on disk from what
 * is only in memory.
 */
#include <string>
#include <vector>

#include "SaveFileFixture.h"

namespace {

// 36 slots need 35 separators, so callers put the separator before or after the repeated empty
// slot, depending on which side of the filled slot it stands.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Three empty fields still carry their two separators, so an unused slot keeps its place in the
// row.
const std::string kEmptySlot = "-*%--*%-";

TEST_F(SaveFileTest, MissingFilesGiveDefaultsAndNothingIsWritten) {
    const auto save = open();
    // Ids 0 and 37 lie just outside slots 1 to 36 and must read as empty too.
    for (int64_t id = 0; id <= 37; ++id) {
        EXPECT_EQ(save->getTitle(id), "");
        EXPECT_EQ(save->getData(id), "");
        EXPECT_EQ(save->getTime(id), "");
    }
    EXPECT_EQ(save->getLastplay(), "");
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(SaveFileTest, FirstSaveCreatesTheFolderAndWritesAll36Slots) {
    open()->setNode(1, "제1장 만남", "#11e8#scene_11e8_01", "2025/1/2 3:04");
    EXPECT_EQ(textOf("zelmor.sav"),
              "제1장 만남-*%-#11e8#scene_11e8_01-*%-2025/1/2 3:04" + repeat("|()|" + kEmptySlot, 35));
}

TEST_F(SaveFileTest, SlotSavedAloneSitsInItsPlaceAndReadsBack) {
    open()->setNode(3, "제3장", "data3", "2025/12/31 23:59");
    // Two empty slots, the saved one and 33 more make the 36.
    EXPECT_EQ(textOf("zelmor.sav"),
              repeat(kEmptySlot + "|()|", 2) + "제3장-*%-data3-*%-2025/12/31 23:59" + repeat("|()|" + kEmptySlot, 33));
    const auto again = open();
    EXPECT_EQ(again->getTitle(3), "제3장");
    EXPECT_EQ(again->getData(3), "data3");
    EXPECT_EQ(again->getTime(3), "2025/12/31 23:59");
    for (int64_t id : {1, 2, 4, 36}) EXPECT_EQ(again->getTitle(id) + again->getData(id) + again->getTime(id), "");
}

TEST_F(SaveFileTest, DamagedSlotFileReadsAsFarAsItGoes) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> slots;  // title, data, time of slots 1, 2, ...
    };
    // The first two field separators cut a slot, so a third one stays inside the time. Adjacent
    // slot separators enclose an empty slot, which puts "x" in slot 3. Bytes that are not valid
    // UTF-8 come back unchanged.
    const std::vector<Case> cases = {
        {"", {{"", "", ""}, {"", "", ""}}},
        {"a-*%-b-*%-c|()|d-*%-e-*%-f", {{"a", "b", "c"}, {"d", "e", "f"}, {"", "", ""}}},
        {"only title|()|t-*%-d", {{"only title", "", ""}, {"t", "d", ""}}},
        {"t-*%-d-*%-time -*%- more", {{"t", "d", "time -*%- more"}}},
        {"|()||()|x-*%-y-*%-z", {{"", "", ""}, {"", "", ""}, {"x", "y", "z"}}},
        {"\xff\xfe-*%-\xc3-*%-", {{"\xff\xfe", "\xc3", ""}}},
    };
    for (const Case& c : cases) {
        put("zelmor.sav", c.text);
        const auto save = open();
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const auto id = static_cast<int64_t>(i + 1);
            EXPECT_EQ(save->getTitle(id), c.slots[i][0]) << c.text << " slot " << id;
            EXPECT_EQ(save->getData(id), c.slots[i][1]) << c.text << " slot " << id;
            EXPECT_EQ(save->getTime(id), c.slots[i][2]) << c.text << " slot " << id;
        }
    }
}

TEST_F(SaveFileTest, SlotsBeyond36HoldForTheRunAndTheNextWriteDropsThem) {
    // The 36 empty slots each bring their separator, which makes "extra" the 37th.
    put("zelmor.sav", repeat(kEmptySlot + "|()|", 36) + "extra-*%-d-*%-t");
    const auto save = open();
    EXPECT_EQ(save->getTitle(37), "extra");
    save->setNode(1, "a", "b", "c");
    EXPECT_EQ(textOf("zelmor.sav"), "a-*%-b-*%-c" + repeat("|()|" + kEmptySlot, 35));
    EXPECT_EQ(open()->getTitle(37), "");
}

TEST_F(SaveFileTest, SeparatorsInsideFieldsCannotShiftTheOtherSlots) {
    const auto save = open();
    save->setNode(1, "one", "d1", "t1");
    // A blank is put inside each separator found in a field, also where two overlap: "|()|()|"
    // shares its middle bar and becomes "|( )|( )|".
    save->setNode(2, "a|()|b", "x-*%-y|()|()|z", "t|()|u");
    // A field can form a separator together with what follows it: "ends-*%" before "-*%-" would be
    // cut right after "ends", moving the data into the wrong field. An unfinished separator at the
    // end of a field is therefore broken up too.
    save->setNode(3, "ends-*%", "ends too-*%", "ends|()");
    // The time is the last field, so a field separator in it cuts nothing and is kept as given.
    save->setNode(4, "three", "d4", "time-*%-kept");

    const auto again = open();
    EXPECT_EQ(again->getTitle(1) + again->getData(1) + again->getTime(1), "oned1t1");
    EXPECT_EQ(again->getTitle(2), "a|( )|b");
    EXPECT_EQ(again->getData(2), "x-* %-y|( )|( )|z");
    EXPECT_EQ(again->getTime(2), "t|( )|u");
    EXPECT_EQ(again->getTitle(3), "ends-* %");
    EXPECT_EQ(again->getData(3), "ends too-* %");
    EXPECT_EQ(again->getTime(3), "ends|( )");
    EXPECT_EQ(again->getTitle(4), "three");
    EXPECT_EQ(again->getTime(4), "time-*%-kept");
    // What the store holds is what the file holds.
    for (int64_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(save->getTitle(id), again->getTitle(id));
        EXPECT_EQ(save->getData(id), again->getData(id));
        EXPECT_EQ(save->getTime(id), again->getTime(id));
    }
}

TEST_F(SaveFileTest, LastplayIsTheWholeFileAndEmptyTextLeavesAnEmptyFile) {
    const std::string record = "#11e8#scene_11e8_01#11e8#page_11e8_3";
    open()->setLastplay(record);
    EXPECT_EQ(textOf("zelmor.lst"), record);
    EXPECT_EQ(open()->getLastplay(), record);

    open()->setLastplay("");
    // textOf gives "<missing>" when there is no file, so "" proves that an empty file is there.
    EXPECT_EQ(textOf("zelmor.lst"), "");
    EXPECT_EQ(open()->getLastplay(), "");
}

TEST_F(SaveFileTest, LastplayIsWrittenOnlyWhenItsTextChanges) {
    const auto save = open();
    save->setLastplay("");
    EXPECT_TRUE(exists("zelmor.lst"));  // a missing file is not yet the empty record
    save->setLastplay("page 1");
    // Takes the file away so that a repeated write would bring it back and be seen.
    ASSERT_TRUE(stage::files::remove(file("zelmor.lst")));
    save->setLastplay("page 1");
    EXPECT_FALSE(exists("zelmor.lst"));
    save->setLastplay("page 2");
    EXPECT_EQ(textOf("zelmor.lst"), "page 2");

    put("zelmor.lst", "page 3");
    const auto again = open();
    ASSERT_TRUE(stage::files::remove(file("zelmor.lst")));
    // The text read at opening counts as the current record, so offering it again writes nothing
    // even in a new store.
    again->setLastplay("page 3");
    EXPECT_FALSE(exists("zelmor.lst"));
}

// A slot that could not be written keeps its old texts, so no panel shows a save that is not there.
TEST_F(SaveFileTest, FailedWriteLeavesTheOldFileWholeTheOldSlotAndTheNewLastPlayInMemory) {
    const auto save = open();
    save->setNode(1, "kept", "d", "t");
    const std::string before = textOf("zelmor.sav");
    save->setLastplay("old");
    {
        // The limit lasts until the end of this block and is too small for either text, so both
        // writes fail.
        FileSizeLimit limit(16);
        EXPECT_FALSE(save->setNode(2, "lost", "a long save-data string", "2025/1/1 0:00"));
        save->setLastplay("a record longer than the limit");
    }
    EXPECT_EQ(textOf("zelmor.sav"), before);
    EXPECT_EQ(textOf("zelmor.lst"), "old");
    // The two kinds differ after a failure: the slot goes back to its old texts, while the
    // last-play record keeps the new one.
    EXPECT_EQ(save->getTitle(2), "");
    EXPECT_EQ(save->getLastplay(), "a record longer than the limit");
    // The listing also proves that the failed writes left no temporary file behind.
    EXPECT_EQ(stage::files::listFolder(savePath()), (std::vector<std::string>{"zelmor.lst", "zelmor.sav"}));

    // The same record offered again is written once the disk has room.
    save->setLastplay("a record longer than the limit");
    // Memory already held this text, so the check for unchanged text must not treat a failed write
    // as done.
    EXPECT_EQ(textOf("zelmor.lst"), "a record longer than the limit");
}

TEST_F(SaveFileTest, TemporariesOfAnInterruptedWriteAreRemovedAtStartAndTheFilesStand) {
    put("zelmor.sav", "t-*%-d-*%-s");
    // A half-written copy under a temporary name must neither replace the good slot file nor stay
    // in the folder.
    put(".zelmor.sav.tmp4821", "t-*%-d-*%");
    put(".zelmor.lst.tmp77", "");
    const auto save = open();
    EXPECT_EQ(stage::files::listFolder(savePath()), std::vector<std::string>{"zelmor.sav"});
    EXPECT_EQ(save->getTitle(1), "t");
}

TEST_F(SaveFileTest, SaveFolderThatIsAFileFailsQuietly) {
    const std::string blocker = (temp_.path() / "blocker").string();
    const auto* bytes = reinterpret_cast<const uint8_t*>("x");
    ASSERT_TRUE(stage::files::writeWhole(blocker, std::span(bytes, 1)));
    // The path treats a regular file as a folder, so nothing can be created below it. Only setNode
    // reports the failure; the other setters keep their new values in memory.
    SaveFile save(blocker + "/", nullptr);
    EXPECT_FALSE(save.setNode(1, "t", "d", "s"));
    save.setLastplay("r");
    save.setEndData(1, true);
    save.setIniData(4, 0.5);
    EXPECT_EQ(save.getTitle(1), "");
    EXPECT_EQ(save.getLastplay(), "r");
    EXPECT_EQ(save.getEndNumber(1), 1);
    EXPECT_EQ(save.getIniData(4), 0.5);
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}

}  // namespace
