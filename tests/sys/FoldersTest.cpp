/*
 * Checks how the application, storage and documents folders are worked out from the environment,
 * the user-dirs.dirs file and explicit overrides. The fixture points HOME at a temporary folder
 * and clears the XDG variables, and the tests then add what they need on top. Each call of
 * folders() works from the variables and the file as they are at that moment, so a test must set
 * them up first.
 */
#include "stage/sys/Folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using stage::Folders;

namespace {

// A home folder with its own config folder and no XDG variables from the real environment.
class FoldersTest : public testing::Test {
protected:
    void writeUserDirs(const std::string& contents) {
        fs::create_directories(home_ / ".config");
        std::ofstream(home_ / ".config/user-dirs.dirs") << contents;
    }
    Folders folders() { return Folders::fromEnvironment("zelmor", "/opt/zelmor"); }

    // The order of these members matters: home_ is taken from temp_, and HOME from home_.
    // Destruction runs in reverse, so the real environment is back before the folder is removed.
    TempFolder temp_;
    fs::path home_ = temp_.path();
    ScopedEnvironment homeVariable_{"HOME", home_.string()};
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", std::nullopt};
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", std::nullopt};
};

}  // namespace

TEST_F(FoldersTest, DefaultsLieUnderHome) {
    const Folders f = folders();
    EXPECT_EQ(f.application, fs::path("/opt/zelmor"));
    EXPECT_EQ(f.storage, home_ / ".local/share/zelmor");
    EXPECT_EQ(f.documents, home_ / "Documents");
}

TEST_F(FoldersTest, XdgDataHomeChoosesStorageUnlessRelative) {
    {
        // Leaving this block restores the cleared variable set by the fixture, so the relative
        // value below starts from the same state.
        ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(folders().storage, fs::path("/srv/data/zelmor"));
    }
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(folders().storage, home_ / ".local/share/zelmor");
}

TEST_F(FoldersTest, DocumentsComeFromUserDirs) {
    struct Case {
        const char* file;
        fs::path expected;
    };
    // The last valid line wins, and blanks around a line or a carriage return do no harm. Unquoted
    // and relative values fall back to Documents, as does "$HOMEWORK", which merely begins like
    // "$HOME".
    const Case cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home_ / "Dokumente"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/docs\"  \n", "/data/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\r\n", home_ / "문서"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home_},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home_ / "b"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", home_ / "Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home_ / "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", home_ / "Documents"},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", home_ / "Documents"},
    };
    for (const Case& c : cases) {
        // Opening the file for writing empties it, so no case sees lines from the one before.
        writeUserDirs(c.file);
        EXPECT_EQ(folders().documents, c.expected) << c.file;
    }
}

TEST_F(FoldersTest, UserDirsAreReadFromXdgConfigHome) {
    const fs::path config = home_ / "elsewhere";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    // Shadows the fixture's cleared variable until the end of the test. Only the file in this
    // folder exists, so "Papers" can't come from the default place.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.string());
    EXPECT_EQ(folders().documents, home_ / "Papers");
}

TEST_F(FoldersTest, OverridesReplaceSingleFolders) {
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const Folders both = Folders::fromEnvironment("zelmor", "/app", fs::path("/tmp/s"), fs::path("/tmp/d"));
    EXPECT_EQ(both.storage, fs::path("/tmp/s"));
    EXPECT_EQ(both.documents, fs::path("/tmp/d"));
    // With only storage overridden, documents still come from the user-dirs file written above.
    const Folders storageOnly = Folders::fromEnvironment("zelmor", "/app", fs::path("/tmp/s"));
    EXPECT_EQ(storageOnly.documents, home_ / "Dokumente");
}
