/*
 * Tests the checker in two ways. Small source texts, paths and a made-up clip folder pin down its
 * matching rules and messages. After that it runs on the application's own clips and sources under
 * ZELMOR_SOURCE_DIR, so a renamed symbol or child in the resources fails here before a screen asks
 * for it.
 */
#include <gtest/gtest.h>

#include "ClipChecker.h"
#include "ClipFixture.h"

using namespace clipcheck;

TEST(ClipChecker, FindsTheSymbolsOfMakeCallsOnObjects) {
    // The first two calls are made on an object and count, with or without spaces inside the
    // parentheses. std::make_shared and the free make call must not be found.
    const char* source = R"(auto box = clips.make("MyTextbox");
        auto menu = m_pClips->make( "MyMenu" );
        auto p = std::make_shared<Node>("NotASymbol");
        make("Free");)";
    const auto uses = findMakeCalls(source, "ZmPlayer.cpp");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].symbol, "MyTextbox");
    EXPECT_EQ(uses[0].where, "ZmPlayer.cpp:1");
    EXPECT_EQ(uses[1].symbol, "MyMenu");
    EXPECT_EQ(uses[1].where, "ZmPlayer.cpp:2");
}

TEST(ClipChecker, ExpandsOneNumberedRangeInAChildPath) {
    EXPECT_EQ(expandPath("MyPre.MyLog.MyText{0..2}"),
              (std::vector<std::string>{"MyPre.MyLog.MyText0", "MyPre.MyLog.MyText1", "MyPre.MyLog.MyText2"}));
    // Text after the closing brace is kept behind the number.
    EXPECT_EQ(expandPath("MyCG.MyStory{1..2}Btn"), (std::vector<std::string>{"MyCG.MyStory1Btn", "MyCG.MyStory2Btn"}));
    EXPECT_EQ(expandPath("MySystem"), (std::vector<std::string>{"MySystem"}));
}

TEST_F(ClipFolder, CheckerReportsEveryMissingSymbolChildKindAndFrameCount) {
    write("lib.xml", R"(<clips>
      <clip name="MyBox" frames="2">
        <text name="MyName">a</text>
        <clip name="MyPanel" frames="3"><button name="MyOk"><text name="L">OK</text></button></clip>
      </clip>
    </clips>)");
    auto& lib = load();
    // Where the frame count is left out, no number of frames is required. The last entry stands
    // for two paths, so eight entries make nine checks, of which three pass.
    const ClipNeed needs[] = {
        {"MyBox", "", ClipNeedKind::Clip, 2},                  // fine
        {"MyBox", "MyName", ClipNeedKind::Text},               // fine
        {"MyBox", "MyPanel.MyOk", ClipNeedKind::Button},       // fine
        {"MyBox", "", ClipNeedKind::Clip, 19},                 // too few frames
        {"MyBox", "MyPanel.MyNo", ClipNeedKind::Button},       // missing child
        {"MyBox", "MyName", ClipNeedKind::Button},             // wrong kind
        {"MyGone", "", ClipNeedKind::Any},                     // missing symbol
        {"MyBox", "MyPanel.MyOk{1..2}", ClipNeedKind::Any},    // two missing children
    };
    const SymbolUse uses[] = {{"MyBox", "a.cpp:1"}, {"MyLost", "b.cpp:7"}};
    const auto problems = findProblems(lib, needs, uses);
    // Order is part of the expectation: first the problems from make calls, then those from needs
    // in table order, with a numbered range in rising order.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "missing symbol MyLost (b.cpp:7)",
                            "MyBox has fewer than 19 frames",
                            "missing child MyBox.MyPanel.MyNo",
                            "MyBox.MyName is not a button",
                            "missing symbol MyGone",
                            "missing child MyBox.MyPanel.MyOk1",
                            "missing child MyBox.MyPanel.MyOk2",
                        }));
}

TEST(ClipChecker, TheApplicationClipsHaveEverythingTheCodeAsksFor) {
    std::vector<std::string> traces;
    // The callback writes to traces by reference, so traces is declared first and outlives the
    // library.
    stage::ClipLibrary lib([&](const std::string& line) { traces.push_back(line); });
    lib.loadFolder(std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
    // Loading has to be silent before the needs are checked; front() is evaluated only when there
    // is a line to show.
    EXPECT_TRUE(traces.empty()) << traces.front();

    const auto uses = scanSources(std::filesystem::path(ZELMOR_SOURCE_DIR) / "src");
    // ADD_FAILURE does not stop the test, so a single run lists all the problems.
    for (const auto& problem : findProblems(lib, kClipNeeds, uses)) ADD_FAILURE() << problem;
}

TEST(ClipChecker, EveryApplicationSymbolMakesWithoutATraceLine) {
    std::vector<std::string> traces;
    stage::ClipLibrary lib([&](const std::string& line) { traces.push_back(line); });
    lib.loadFolder(std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
    // Loading reads the definitions, while make builds the nodes and can trace problems of its
    // own. Both have to stay silent.
    for (const auto& name : lib.symbolNames()) EXPECT_NE(lib.make(name), nullptr) << name;
    EXPECT_TRUE(traces.empty()) << traces.front();
}
