/*
 * Exercises the file functions on real files, with a fresh TempFolder for each test so that no
 * state passes between them. Most tests write through writeWhole, run one operation and then look
 * at both the contents and the folder listing. The listing matters because a replaced or failed
 * write must not leave a temporary file behind. Failure cases also check that the files already
 * there keep their contents.
 */
#include "stage/sys/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace files = stage::files;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// An unreadable file gives a marker text instead of an empty string, so a failed read can't pass
// for an empty file in a comparison.
std::string textOf(const fs::path& path) {
    const auto bytes = files::readWhole(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

}  // namespace

TEST(Files, WriteWholeCreatesMissingFoldersAndReadsBack) {
    TempFolder temp;
    // None of the three folders exists yet, so the write has to create the whole chain.
    const fs::path target = temp / "a/b/c/save.dat";
    ASSERT_TRUE(files::writeWhole(target, bytesOf("hello")));
    EXPECT_EQ(textOf(target), "hello");
    EXPECT_EQ(files::size(target), 5u);
    EXPECT_TRUE(files::exists(target));
}

TEST(Files, WriteWholeReplacesAndLeavesNoTemporaryBehind) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "save.dat", bytesOf("old contents")));
    ASSERT_TRUE(files::writeWhole(temp / "save.dat", bytesOf("new")));
    EXPECT_EQ(textOf(temp / "save.dat"), "new");
    // The listing includes names that begin with a dot, so a hidden temporary file would make this
    // comparison fail.
    EXPECT_EQ(files::listFolder(temp.path()), std::vector<std::string>{"save.dat"});
}

TEST(Files, FailedWriteLeavesOldFileIntact) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "save.dat", bytesOf("old")));
    {
        FileSizeLimit limit(100);
        // 4096 bytes exceed the limit of 100, so the write breaks off. The inner block ends the
        // limit's scope before the old contents are checked.
        EXPECT_FALSE(files::writeWhole(temp / "save.dat", std::vector<uint8_t>(4096, 'x')));
    }
    EXPECT_EQ(textOf(temp / "save.dat"), "old");
    EXPECT_EQ(files::listFolder(temp.path()), std::vector<std::string>{"save.dat"});
}

// A path that runs through a regular file can't be created. Both writing and copying must report
// this and leave the blocking file alone.
TEST(Files, WriteFailsWhereAFileStandsInPlaceOfTheFolder) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "blocker", bytesOf("keep")));
    EXPECT_FALSE(files::writeWhole(temp / "blocker/save.dat", bytesOf("x")));
    EXPECT_FALSE(files::copyOverwrite(temp / "blocker", temp / "blocker/copy"));
    EXPECT_EQ(textOf(temp / "blocker"), "keep");
}

TEST(Files, ReadingAMissingFileGivesNothing) {
    TempFolder temp;
    EXPECT_FALSE(files::readWhole(temp / "missing").has_value());
    EXPECT_FALSE(files::size(temp / "missing").has_value());
    EXPECT_FALSE(files::exists(temp / "missing"));
}

TEST(Files, ReadWholeKeepsEmptyAndBinaryFiles) {
    TempFolder temp;
    std::vector<uint8_t> binary(200'000);
    // Multiplying by 7 and keeping the low byte runs through all 256 values, so zero bytes and
    // line breaks are covered: i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(files::writeWhole(temp / "bin", binary));
    ASSERT_TRUE(files::writeWhole(temp / "empty", {}));
    EXPECT_EQ(files::readWhole(temp / "bin"), binary);
    // An empty file reads as an empty vector, which differs from the empty optional of a missing
    // file.
    EXPECT_EQ(files::readWhole(temp / "empty"), std::vector<uint8_t>{});
}

TEST(Files, RewriteHeadChangesOnlyTheFirstBytes) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "record", bytesOf("0000-tail")));
    ASSERT_TRUE(files::rewriteHead(temp / "record", bytesOf("1234")));
    EXPECT_EQ(textOf(temp / "record"), "1234-tail");
    // Unlike writeWhole, rewriteHead needs an existing file and must not create one.
    EXPECT_FALSE(files::rewriteHead(temp / "missing", bytesOf("1234")));
    EXPECT_FALSE(files::exists(temp / "missing"));
}

TEST(Files, MoveRefusesAnExistingTarget) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "from", bytesOf("new")));
    ASSERT_TRUE(files::writeWhole(temp / "to", bytesOf("old")));
    // A refused move leaves both files as they were, so the caller loses neither version.
    EXPECT_FALSE(files::moveNoOverwrite(temp / "from", temp / "to"));
    EXPECT_EQ(textOf(temp / "from"), "new");
    EXPECT_EQ(textOf(temp / "to"), "old");
}

TEST(Files, MoveRenamesIntoNewFolders) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "from", bytesOf("data")));
    ASSERT_TRUE(files::moveNoOverwrite(temp / "from", temp / "media/bgm/to"));
    EXPECT_FALSE(files::exists(temp / "from"));
    EXPECT_EQ(textOf(temp / "media/bgm/to"), "data");
    // The first move took the source away, so a second one has nothing to move and fails.
    EXPECT_FALSE(files::moveNoOverwrite(temp / "from", temp / "again"));
}

// A plain rename can't cross file systems, so this covers the path where the data is copied and
// the source then deleted.
TEST(Files, MoveAcrossVolumesCopiesThenDeletesTheSource) {
    const fs::path otherVolume = "/dev/shm";
    TempFolder temp;
    std::error_code error;
    // If the temporary folder is itself /dev/shm, both paths lie on one volume and the test would
    // prove nothing.
    if (!fs::is_directory(otherVolume, error) || fs::temp_directory_path() == otherVolume)
        GTEST_SKIP() << "no second volume";
    // The process id keeps test programs that run at the same time from sharing this file, which
    // lies outside the TempFolder.
    const fs::path source = otherVolume / ("zelmor-move-" + std::to_string(getpid()));
    ASSERT_TRUE(files::writeWhole(source, bytesOf("across")));
    EXPECT_TRUE(files::moveNoOverwrite(source, temp / "arrived"));
    EXPECT_FALSE(files::exists(source));
    EXPECT_EQ(textOf(temp / "arrived"), "across");
    EXPECT_EQ(files::listFolder(temp.path()), std::vector<std::string>{"arrived"});
    // Clears up after a failed move. After a successful one the file is already gone, which remove
    // accepts.
    files::remove(source);
}

TEST(Files, NamesUpToTheFolderEntryLimitAreWrittenCopiedAndMoved) {
    TempFolder temp;
    // 255 bytes is the usual Linux limit for one name. A temporary name made by adding to such a
    // name would be too long, so the write must cope without one.
    for (size_t length : {size_t{200}, size_t{242}, size_t{255}}) {
        const std::string name(length, 'n');
        ASSERT_TRUE(files::writeWhole(temp / name, bytesOf("whole"))) << length;
        ASSERT_TRUE(files::copyOverwrite(temp / name, temp / "sub" / name)) << length;
        ASSERT_TRUE(files::moveNoOverwrite(temp / "sub" / name, temp / "moved" / name)) << length;
        EXPECT_EQ(textOf(temp / "moved" / name), "whole");
        EXPECT_EQ(files::removeStrayTemporaries(temp.path()), 0);
    }
}

TEST(Files, CopyOverwritesTheTargetAndKeepsTheSource) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "from", bytesOf("fresh")));
    // The old text is longer than the new one, so a copy that failed to cut the file to length
    // would leave a tail behind "fresh".
    ASSERT_TRUE(files::writeWhole(temp / "to", bytesOf("stale and longer")));
    ASSERT_TRUE(files::copyOverwrite(temp / "from", temp / "to"));
    EXPECT_EQ(textOf(temp / "to"), "fresh");
    EXPECT_EQ(textOf(temp / "from"), "fresh");
    // A missing source must be noticed before the target is emptied or replaced.
    EXPECT_FALSE(files::copyOverwrite(temp / "missing", temp / "to"));
    EXPECT_EQ(textOf(temp / "to"), "fresh");
}

TEST(Files, RemoveSucceedsWhenTheFileIsGone) {
    TempFolder temp;
    ASSERT_TRUE(files::writeWhole(temp / "f", bytesOf("x")));
    EXPECT_TRUE(files::remove(temp / "f"));
    EXPECT_FALSE(files::exists(temp / "f"));
    // The second call finds no file and still returns true: what counts is that the file is absent
    // afterwards.
    EXPECT_TRUE(files::remove(temp / "f"));
}

TEST(Files, FreeSpaceOfAFolderIsPositiveAndOfAMissingOneNothing) {
    TempFolder temp;
    const auto free = files::freeSpace(temp.path());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(files::freeSpace(temp / "missing").has_value());
}

TEST(Files, ListFolderIsSortedAndEmptyForAMissingFolder) {
    TempFolder temp;
    // Created out of order, so the sorted result can't come from the order of creation.
    for (const char* name : {"b.mp3", "a.kqm", "c"}) ASSERT_TRUE(files::writeWhole(temp / name, {}));
    fs::create_directory(temp / "sub");
    EXPECT_EQ(files::listFolder(temp.path()), (std::vector<std::string>{"a.kqm", "b.mp3", "c", "sub"}));
    EXPECT_TRUE(files::listFolder(temp / "missing").empty());
}

TEST(Files, StrayTemporariesOfInterruptedWritesAreRemovedAndNothingElse) {
    TempFolder temp;
    // A stray name is a dot, a non-empty name, ".tmp" and digits up to the end. The last one shows
    // that the name part may itself end in ".tmp4".
    const std::vector<std::string> stray = {".zelmor.sav.tmp123", ".1.kqm.tmp7", "..sheep.kqi.tmp4.tmp99"};
    // Each of these misses part of the pattern: "a.tmp123" has no leading dot, ".tmp5" has no name
    // before the suffix, ".a.tmp" has no digits and ".a.tmp12x" doesn't end in a digit.
    const std::vector<std::string> kept = {"zelmor.sav", "a.tmp123", ".tmp5", ".a.tmp", ".a.tmp12x", ".hidden"};
    for (const auto& name : stray) ASSERT_TRUE(files::writeWhole(temp / name, bytesOf("part")));
    for (const auto& name : kept) ASSERT_TRUE(files::writeWhole(temp / name, bytesOf("keep")));
    // This folder's name fits the pattern, but only files may be removed.
    fs::create_directory(temp / ".folder.tmp5");
    ASSERT_TRUE(files::writeWhole(temp / "sub" / ".x.tmp1", bytesOf("part")));

    EXPECT_EQ(files::removeStrayTemporaries(temp.path()), 3);
    std::vector<std::string> left = kept;
    left.insert(left.end(), {".folder.tmp5", "sub"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files::listFolder(temp.path()), left);
    EXPECT_TRUE(files::exists(temp / "sub" / ".x.tmp1")) << "only the folder itself is cleaned";
    EXPECT_EQ(files::removeStrayTemporaries(temp / "missing"), 0);
}
