/*
 * Starts the entry object on a headless app and checks what start-up leaves behind: which package
 * was picked, how the side files were read, which trace lines came out, and how the display tree,
 * text formats and mask slots look. Each test writes its packages and side files first, since
 * start() reads them, and then inspects the player directly. The trace list is shared by all
 * starts within a test, so loops that start again clear it first. No frame passes unless a test
 * runs one, so checks made right after start() see the state before the first frame.
 */
#include <optional>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "file/ZmUI.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"
#include "stage/picture/Codec.h"

namespace {

using ZelmorStartup = StartupFixture;

TEST_F(ZelmorStartup, ABadPackageBesideTheApplicationGivesWayToTheDocumentsFolder) {
    // Only the first byte of this package is wrong, so it is the header check that turns it away,
    // not a missing file.
    writeBadMagic(application() / "test.zm");
    writePackage(tempPackage());
    ZelmorPlayer& zelmor = start();
    ASSERT_TRUE(zelmor.pPlayer);
    EXPECT_EQ(zelmor.pFile->m_pFile, tempPackage());
    // The mode tells the two places apart: 1 for the documents folder, 0 for the application's own
    // folder, as the next test shows.
    EXPECT_EQ(zelmor.pFile->m_iMode, 1);
    EXPECT_EQ(player().m_pQvn, zelmor.pFile);
    EXPECT_EQ(zelmor.pFile->m_pParent, &player());
    EXPECT_STREQ(player().qvscript.child("qvscript").child("scene").child("node").attribute("name").value(), "intro");
    // Falling back is no failure: the fixture has tracing on, so even a developer's line would
    // show up here.
    EXPECT_TRUE(traces.empty());
}

TEST_F(ZelmorStartup, ThePackageBesideTheApplicationComesFirst) {
    writePackage(application() / "test.zm");
    writePackage(tempPackage(), "<qvscript/>");
    ZelmorPlayer& zelmor = start();
    ASSERT_TRUE(zelmor.pPlayer);
    EXPECT_EQ(zelmor.pFile->m_pFile, application() / "test.zm");
    EXPECT_EQ(zelmor.pFile->m_iMode, 0);
    ASSERT_EQ(zelmor.numChildren(), 1);
    EXPECT_EQ(zelmor.childAt(0), zelmor.pPlayer.get());
    EXPECT_TRUE(zelmor.hasPointerHandlers());
    // The stage callbacks are hooked up only when there is a player; the test without a package
    // finds them all unset.
    EXPECT_TRUE(harness.stage().onFrame && harness.stage().onKey);
    EXPECT_TRUE(harness.stage().onActivate && harness.stage().onDeactivate);
}

TEST_F(ZelmorStartup, WithoutAPackageNothingIsWiredAndOneLineNamesThePlacesSearched) {
    writeBadMagic(application() / "test.zm");
    ZelmorPlayer& zelmor = start();
    EXPECT_FALSE(zelmor.pPlayer);
    EXPECT_EQ(zelmor.numChildren(), 0);
    EXPECT_FALSE(zelmor.hasPointerHandlers());
    EXPECT_FALSE(harness.stage().onFrame);
    EXPECT_FALSE(harness.stage().onKey);
    EXPECT_FALSE(harness.stage().onActivate);
    EXPECT_FALSE(harness.stage().onDeactivate);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find((application() / "test.zm").string()), std::string::npos) << traces[0];
    EXPECT_NE(traces[0].find(tempPackage().string()), std::string::npos) << traces[0];
    // Over the empty window a press reaches nothing.
    harness.tap(640, 360);
    harness.runFrames(2);
}

TEST_F(ZelmorStartup, DebugFileRedirectFieldsAreRead) {
    writePackage(application() / "test.zm");
    writeFile(application() / "debug.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
              "<dbscript><first type=\"debug\" scene=\"2\" page=\"3\"/></dbscript>");
    start();
    pugi::xml_node first = player().dbscript.child("dbscript").child("first");
    EXPECT_STREQ(first.attribute("type").value(), "debug");
    EXPECT_STREQ(first.attribute("scene").value(), "2");
    EXPECT_STREQ(first.attribute("page").value(), "3");
}

TEST_F(ZelmorStartup, TheFontSizeComesFromTheTextFileOrIs18) {
    // No file, no attribute, an empty one and plain letters all fall back to 18. Spaces around a
    // number are skipped, 0x1E is read as hexadecimal 30, and the three bytes EF BB BF are a UTF-8
    // byte order mark that must not spoil the parse.
    const struct {
        const char* text;  // nullptr: no text.xml
        double size;
    } cases[] = {
        {nullptr, 18},
        {"<txscript><text/></txscript>", 18},
        {"<txscript><text size=\"\"/></txscript>", 18},
        {"<txscript><text size=\"abc\"/></txscript>", 18},
        {"<txscript><text size=\"30\"/></txscript>", 30},
        {"<txscript><text size=\" 24 \"/></txscript>", 24},
        {"<txscript><text size=\"0x1E\"/></txscript>", 30},
        {"\xEF\xBB\xBF<txscript><text size=\"22\"/></txscript>", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        std::filesystem::remove(application() / "text.xml");
        writePackage(application() / "test.zm");
        if (c.text) writeFile(application() / "text.xml", c.text);
        traces.clear();
        start();
        EXPECT_EQ(player().m_iDefaultFontsize, c.size);
        EXPECT_EQ(player().m_iNormalFontsize, c.size);
        EXPECT_EQ(player().m_pText->MyText->defaultFormat().size, c.size);
        EXPECT_TRUE(traces.empty());
    }
}

TEST_F(ZelmorStartup, TextThatIsNotWellFormedIsTakenAsEmptyWithOneTraceLine) {
    writePackage(application() / "test.zm", "<qvscript><scene>");
    // The closing tag meets a text element that is still open. The ten bytes of the first tag and
    // the sixteen of the second put that closing tag at byte 26, and its name, the position
    // reported below, at byte 28.
    writeFile(application() / "text.xml", "<txscript><text size=\"30\"></txscript>");
    writeFile(application() / "debug.xml", "<dbscript><first type=\"debug\"/></dbscript>");
    start();
    EXPECT_FALSE(player().qvscript.first_child());
    EXPECT_FALSE(player().txscript.first_child());
    // The size of 30 stood in the dropped document, so the default applies; nothing of a half-read
    // tree is kept.
    EXPECT_EQ(player().m_iDefaultFontsize, 18);
    EXPECT_STREQ(player().dbscript.child("dbscript").child("first").attribute("type").value(), "debug");
    // One line for each broken file, script first; debug.xml is well formed and is read in spite
    // of the other two.
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find("script.xml"), std::string::npos) << traces[0];
    EXPECT_NE(traces[1].find("text.xml"), std::string::npos) << traces[1];
    EXPECT_NE(traces[1].find("at byte 28"), std::string::npos) << traces[1];
}

TEST_F(ZelmorStartup, TraceLinesOnlyWhenDebuggingIsAskedForAndFailuresAlways) {
    struct Case {
        std::optional<std::string> variable;
        const char* debugType;
        bool traced;
    };
    // Either switch is enough: the variable set to "1" or the debug file's type "debug". An unset,
    // empty or "0" variable leaves the choice to the file, and the type "all" does not turn
    // tracing on.
    const Case cases[] = {
        {std::nullopt, "all", false}, {"0", "all", false}, {"", "all", false},
        {"1", "all", true},           {std::nullopt, "debug", true},
    };
    writePackage(application() / "test.zm");
    writeFile(application() / "text.xml", "<txscript><text size=\"30\"></txscript>");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable.value_or("unset")) + " / " + c.debugType);
        // Overrides, for this round, the "1" that the fixture sets; without it every case would be
        // traced.
        ScopedEnvironment variable(ZelmorPlayer::kTraceVariable, c.variable);
        writeFile(application() / "debug.xml", std::string("<dbscript><first type=\"") + c.debugType + "\"/></dbscript>");
        traces.clear();
        start();
        ASSERT_EQ(traces.size(), 1u) << "the broken text.xml is a failure the user must know of";
        EXPECT_NE(traces[0].find("text.xml"), std::string::npos) << traces[0];
        player().trace("a developer's line");
        player().report("a failure");
        // The text.xml line and the reported failure count in each case; the developer's line
        // makes it three when tracing is on.
        EXPECT_EQ(traces.size(), c.traced ? 3u : 2u);
        EXPECT_EQ(traces.back(), "a failure");
    }
}

struct NodeState {
    std::string name;
    std::optional<bool> visible;  // none: its owner decides
};

std::vector<NodeState> childrenOf(const stage::Container& parent) {
    std::vector<NodeState> states;
    for (const auto& child : parent.children()) states.push_back({child->name(), child->visible()});
    return states;
}

// Compares names and order from the bottom child up. The sizes are checked first because the loop
// indexes both lists, and a child without an expected visibility is compared by name only.
void expectChildren(const stage::Container& parent, const std::vector<NodeState>& expected) {
    std::vector<NodeState> actual = childrenOf(parent);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].name, expected[i].name);
        if (expected[i].visible) {
            EXPECT_EQ(actual[i].visible, expected[i].visible) << expected[i].name;
        }
    }
}

TEST_F(ZelmorStartup, TheDisplayTreeIsBuiltBottomToTopWithTheBoxesHidden) {
    writePackage(application() / "test.zm");
    start();
    ZmPlayer& p = player();
    expectChildren(p, {{"MyBack_1", true}, {"MyBack_2", true}, {"MyView", true}, {"MyEmoticon", true},
                       {"MyParticle", true}, {"MyText", false}, {"MySelect", false}, {"MyCroudMsg", std::nullopt},
                       {"MySkipMode", false}, {"MyFullBack", false}, {"MyCursor", false}, {"MyEvent", false},
                       {"MyMenu", false}, {"MyExit", false}, {"MyLoading", false}});
    expectChildren(*p.m_pBack_1->MyRoot, {{"MyBlack", true}, {"MyMask", true}});
    expectChildren(*p.m_pText->MyRoot, {{"MyBack", true}, {"MyHead", false}, {"MyTest", false},
                                        {"MyTestCursor", false}, {"MyText", false}, {"MyText_Body", true},
                                        {"MyText_Line", true}, {"MyMouse", false}});
    std::vector<NodeState> select = {{"MyBack", true}, {"MyHead", true}};
    for (int i = 1; i <= 7; ++i) select.push_back({"MyButton" + std::to_string(i), true});
    for (int i = 1; i <= 7; ++i) select.push_back({"MySelect" + std::to_string(i), true});
    select.push_back({"MyCursor", false});
    expectChildren(*p.m_pSelect->MyRoot, select);

    EXPECT_EQ(p.m_pBack_2->MyRoot->x(), 640);
    EXPECT_EQ(p.m_pBack_2->MyRoot->y(), 360);
    // The root sits at x 640, so -640 brings the mask's origin back to x 0 of the parent: 640 -
    // 640 = 0.
    EXPECT_EQ(p.m_pBack_2->MyMask->x(), -640);
    EXPECT_EQ(p.m_pFullBack->alpha(), 0);
    EXPECT_EQ(p.m_pCursor->currentFrame(), 1);
    EXPECT_FALSE(p.m_pCursor->playing());
    // Rows are 56 apart and counted from 1: button 7 lies at 174 + 392 = 566.
    EXPECT_EQ(p.m_pSelect->MyButton[7]->y(), 174 + 56 * 7);
    EXPECT_EQ(p.m_pSelect->MySelect[1]->y(), 189 + 56);
    EXPECT_EQ(p.m_pSelect->MySelect[1]->width(), 870);
    EXPECT_EQ(p.m_pSelect->MyHead->x(), 90);
    EXPECT_TRUE(p.m_pText->MyText_Body->mask());
    EXPECT_NE(p.m_pText->MyText_Body->mask(), p.m_pText->MyText_Line->mask());
    EXPECT_FALSE(p.m_pUI->m_pMenu->find("MyMainBase")->visible());
    EXPECT_EQ(p.m_pUI->m_pExit.get(), p.child("MyExit"));
    EXPECT_FALSE(p.m_pText->MyText->selectable());
    ASSERT_FALSE(p.m_pText->MyText->filters().empty());
    EXPECT_EQ(p.m_pText->MyText->filters()[0], p.m_pMyFilter_Black);
    ASSERT_FALSE(p.m_pLayer.empty());
    EXPECT_EQ(p.m_pLayer[0], p.m_pText);
}

TEST_F(ZelmorStartup, StartUpLeavesTheJumpToIntroPendingWithTheFormatsSet) {
    writePackage(application() / "test.zm");
    start();
    ZmPlayer& p = player();
    // No frame has run yet, so the jump is only noted: the current scene is empty and the next one
    // is intro.
    EXPECT_EQ(p.m_strScene, "");
    EXPECT_EQ(p.m_strSceneNext, "intro");
    EXPECT_TRUE(p.m_bMulti);
    EXPECT_TRUE(p.m_bSceneInit);
    EXPECT_EQ(p.m_iState, 1);
    EXPECT_EQ(p.m_strFont, "나눔고딕");
    EXPECT_TRUE(p.m_pSav);
    EXPECT_EQ(p.m_strLast, "");

    const stage::TextFormat body = p.m_pText->MyText_Body->defaultFormat();
    EXPECT_EQ(body.font, "나눔고딕");
    EXPECT_TRUE(body.bold);
    EXPECT_EQ(body.letterSpacing, 1);
    EXPECT_EQ(body.leading, 5);
    EXPECT_EQ(p.m_pText->MyTest->defaultFormat().leading, 0);
    EXPECT_EQ(p.m_pSelect->MyHead->defaultFormat().size, 38);
    EXPECT_EQ(p.m_pSelect->MyHead->defaultFormat().align, stage::TextAlign::Center);
    EXPECT_EQ(p.m_pSelect->MySelect[4]->defaultFormat().size, 32);
    // The lookup follows the dotted path down from the menu; the cast gives null for a missing
    // child or another type, so the result is asserted before use.
    auto* row = dynamic_cast<stage::TextField*>(p.m_pUI->m_pMenu->find("MyPre.MyLog.MyText6"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->defaultFormat().size, 18);
    EXPECT_TRUE(row->defaultFormat().bold);
}

TEST_F(ZelmorStartup, MasksLoadFrameByFrameIntoTheirSlots) {
    writePackage(application() / "test.zm");
    const stage::Picture picture = *stage::Picture::create(4, 2, 0xFF808080);
    writeFile(application() / "mask" / "B001.png", stage::encodePng(picture));
    writeFile(application() / "mask" / "W002.jpg", stage::encodeJpeg(picture, 90));
    writeFile(application() / "mask" / "B002.png", std::string("not a picture"));
    start();
    ZmPlayer& p = player();
    ASSERT_EQ(p.m_pMask.size(), 40u);
    EXPECT_FALSE(p.m_pMask[1]);  // nothing waits at start-up
    // One frame for each of the 40 slots gives the loader time to get through them all.
    harness.runFrames(40);
    for (size_t slot = 0; slot < p.m_pMask.size(); ++slot) {
        SCOPED_TRACE(slot);
        // The two readable pictures end up in slots 1 and 39; the other 38 stay empty, slot 0
        // among them.
        EXPECT_EQ(static_cast<bool>(p.m_pMask[slot]), slot == 1 || slot == 39);
    }
    EXPECT_EQ(p.m_pMask[39]->width(), 4);
    EXPECT_TRUE(p.m_pMask[39]->parked());  // kept as its file until a wipe reads it
}

}  // namespace
