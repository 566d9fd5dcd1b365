/*
 * Passes argument lists to parseCommandLine and inspects the CommandLine it returns, which holds
 * either an error text or filled-in options, plus a help flag. Accepted flags, defaults and
 * refused input are checked separately. The last test compares the usage text with a list of flags
 * and environment variables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stage/app/Options.h"

namespace stage {
namespace {

// Takes a vector so that tests can write arguments as a braced list. The list starts at the first
// option, with no program name in front.
CommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

TEST(Options, ReadsTheHeadlessRunnerFlags) {
    CommandLine cl = parse({"--headless", "--frames", "240", "--screenshot", "out.png", "--input", "in.txt",
                            "--record", "rec.txt", "--app-dir", "a", "--storage-dir", "s", "--documents-dir", "d", "--server",
                            "http://127.0.0.1:8080/", "--demo-mode", "fade", "--paced", "--stats"});
    // The message dereferences error only when the assertion fails, which is exactly when it holds
    // a value.
    ASSERT_FALSE(cl.error) << *cl.error;
    const Options& o = cl.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.paced);
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.frames, 240);
    EXPECT_EQ(o.screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(o.input, std::filesystem::path("in.txt"));
    EXPECT_EQ(o.record, std::filesystem::path("rec.txt"));
    EXPECT_EQ(o.appDir, std::filesystem::path("a"));
    EXPECT_EQ(o.storageDir, std::filesystem::path("s"));
    EXPECT_EQ(o.documentsDir, std::filesystem::path("d"));
    EXPECT_EQ(o.server, "http://127.0.0.1:8080/");
    EXPECT_EQ(o.demoMode, DemoMode::Fade);
    EXPECT_FALSE(cl.help);
}

TEST(Options, DefaultsToAWindowThatRunsUntilQuit) {
    CommandLine cl = parse({});
    ASSERT_FALSE(cl.error);
    EXPECT_FALSE(cl.options.headless);
    // An absent frame count means no limit. It is not the same as 0, which the next test expects
    // to be refused.
    EXPECT_FALSE(cl.options.frames);
    EXPECT_FALSE(cl.options.demoMode);
}

TEST(Options, RefusesWhatItDoesNotKnow) {
    // Covers short options, stray file names, unknown values and options whose value is missing at
    // the end of the list. "12x" must fail as a whole: reading the leading 12 and ignoring the
    // rest is not enough.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--fullscreen"},     {"-h"},         {"game.zm"},           {"--frames"},
        {"--frames", "0"},    {"--frames", "-3"}, {"--frames", "12x"}, {"--frames", ""},
        {"--screenshot"},     {"--demo-mode", "spin"}, {"--headless", "--input"},
    };
    for (const auto& args : cases) {
        CommandLine cl = parse(args);
        EXPECT_TRUE(cl.error) << args.front();
    }
    EXPECT_EQ(parse({"--bogus"}).error, "unknown option '--bogus'");
}

TEST(Options, HelpListsEveryFlag) {
    EXPECT_TRUE(parse({"--help"}).help);
    std::string text = usageText("zelmor");
    // The list is kept by hand, so a new flag is checked here only once it is added.
    for (const char* flag : {"--help", "--headless", "--frames", "--screenshot", "--input", "--record", "--app-dir",
                             "--storage-dir", "--documents-dir", "--server", "--paced", "--stats", "--demo-mode"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
    }
    for (const char* variable : {"ZELMOR_SERVER", "ZELMOR_TRACE"}) EXPECT_NE(text.find(variable), std::string::npos);
}

}  // namespace
}  // namespace stage
