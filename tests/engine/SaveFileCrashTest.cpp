// The real store in a child process that writes slots, settings and read-page marks without pause,
// killed with SIGKILL at seeded moments. After every kill each file must read as a whole generation
// the child wrote (the old one or the new one), never a mixture or a default from a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "file/SaveFile.h"
#include "support/TempFolder.h"

namespace {

// The generation n writes slot 1 as ("t<n>", "d<n>", "m<n>"), setting 2 as n and the read-page mark
// of scene 1 as n, in that order, then n + 1. A child starts again at the generation the files
// show, so that one is always finished before the next begins.
[[noreturn]] void writeForever(const std::string& folder, int64_t first) {
    SaveFile store(folder, nullptr);
    int64_t n = first;
    store.m_fnPlace = [&n] { return SaveFile::Place{true, 1, static_cast<double>(n)}; };
    for (;; ++n) {
        const std::string g = std::to_string(n);
        store.setNode(1, "t" + g, "d" + g, "m" + g);
        store.setIniData(2, static_cast<double>(n));
        store.setSkipPage();
    }
}

// The generation the files hold, checked whole; -1 when nothing was written yet.
int64_t checkedGeneration(const std::string& folder) {
    SaveFile store(folder, nullptr);
    const std::string title = store.getTitle(1);
    if (title.empty()) return -1;
    EXPECT_EQ(title[0], 't');
    const std::string g = title.substr(1);
    EXPECT_EQ(store.getData(1), "d" + g) << "a slot's fields come from one write";
    EXPECT_EQ(store.getTime(1), "m" + g);
    const int64_t n = std::stoll(g);
    // Settings and marks are written after the slot: the same generation or the one before.
    const double setting = store.getIniData(2);
    EXPECT_TRUE(setting == static_cast<double>(n) || setting == static_cast<double>(n - 1)) << setting << " " << n;
    store.m_fnPlace = [] { return SaveFile::Place{true, 1, 0}; };
    const double mark = store.getSkipPage();
    EXPECT_TRUE(mark == static_cast<double>(n) || mark == static_cast<double>(n - 1)) << mark << " " << n;
    return n;
}

int killCount() {
    const char* asked = std::getenv("ZELMOR_CRASH_KILLS");
    return asked ? std::max(1, std::atoi(asked)) : 20;
}

TEST(SaveFileCrash, EveryKillLeavesTheOldOrTheNewGenerationWhole) {
    TempFolder temp("crash");
    const std::string folder = (temp.path() / "save").string() + "/";
    std::mt19937 random(81);
    std::uniform_int_distribution<int> delayUs(0, 30'000);
    int64_t generation = -1;
    for (int kill = 0; kill < killCount(); ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(folder, std::max<int64_t>(generation, 0));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child never ends by itself";
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int64_t now = checkedGeneration(folder);
        EXPECT_GE(now, generation) << "a kill never takes the files back";
        generation = now;
        if (::testing::Test::HasFailure()) return;
    }
    // The next start clears what the kills left half written.
    SaveFile restarted(folder, nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "save"))
        EXPECT_TRUE(entry.path().filename().string().starts_with("zelmor.")) << entry.path();
}

}  // namespace
