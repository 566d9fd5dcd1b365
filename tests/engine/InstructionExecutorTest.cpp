/*
 * Plays small scripts frame by frame and checks how the executor moves its cursor, m_iInst,
 * through the instructions of a page and then on to the next page. Some instructions let the next
 * one run in the same frame, while others hold the cursor until a text, a music change, a delay or
 * a tap is done. Each test builds its script with scene() and script(), enters a page with jump()
 * and then calls step(), reading the player's fields in between. Where a test needs something to
 * finish, it sets the state of the slot or image itself.
 */
#include <memory>
#include <string>

#include "MyParticle.h"
#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "file/ZmImageLayer.h"
#include "file/ZmUI.h"
#include "stage/sys/Files.h"

namespace {

// The four layers give the pages names to refer to. An instruction says "fx1" and the slot
// receives that layer's object, "o1".
std::string scene(const std::string& name, const std::string& pages) {
    return "<node name=\"" + name + "\"><layer><layer name=\"fx1\" object=\"o1\"/><layer name=\"fx2\" object=\"o2\"/>"
           "<layer name=\"m1\" object=\"music1\"/><layer name=\"pic\" object=\"p1\"/></layer><inst>" + pages +
           "</inst></node>";
}

// The intro scene consists of a single wait, so the player stays there after starting until a test
// jumps elsewhere.
std::string script(const std::string& scenes) {
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>" + scenes +
           "</scene></qvscript>";
}

class InstructionExecutor : public SceneFixture {};

// The page's indexes are sound 0, image 1, unknown 2, text 3 and second sound 4. The first three
// are passed at once, an unknown instruction included, and the cursor stops at 3. Index 4 starts
// only in the frame after the one that passes the text.
TEST_F(InstructionExecutor, SoundsAndImagesRunAlongsideWhileATextHoldsTheCursor) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0">
        <sound name="fx1"/><image name="pic" multi="1"/><unknown/><content><text data="안녕"/></content><sound name="fx2" count="3"/>
        </page>)")));
    jump("s", 0);
    EXPECT_EQ(p.m_iInst, 3);
    EXPECT_EQ(p.m_pFX->strObject, "o1");
    EXPECT_EQ(p.m_pFX->strNode, "sound");
    EXPECT_EQ(p.m_pFX->iStartAction, 1);
    EXPECT_EQ(p.m_pFX->iCount, 1);
    EXPECT_EQ(p.m_pLayer[8], p.m_pFX);
    EXPECT_EQ(p.m_pText->iInitAction, 3);
    EXPECT_EQ(p.m_pLayer[0], p.m_pText);
    EXPECT_FALSE(p.m_bMulti);

    step(3);
    EXPECT_EQ(p.m_iInst, 3) << "the text holds the page until it has finished";
    EXPECT_EQ(p.m_pFX->strObject, "o1");

    finishText();
    step();
    EXPECT_EQ(p.m_iInst, 4) << "the text passed; the next instruction waits for the next frame";
    EXPECT_EQ(p.m_pFX->strObject, "o1");
    step();
    EXPECT_EQ(p.m_iInst, 5);
    EXPECT_EQ(p.m_pFX->strObject, "o2");
    EXPECT_EQ(p.m_pFX->strObjectPre, "o1");
    EXPECT_EQ(p.m_pFX->iCount, 3);
}

// The first bgm is passed, but its iStartAction of 1 holds the sound at index 1. Once that is
// cleared, one frame runs the sound and the nameless bgm and ends at 3. A bgm without a name
// empties strObject and takes the default 1000 ms.
TEST_F(InstructionExecutor, AMusicChangeHoldsEveryFurtherInstructionUntilItEnds) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0">
        <bgm name="m1" time="300"/><sound name="fx1"/><bgm/><bgm count="0" name="m1"/></page>)")));
    jump("s", 0);
    EXPECT_EQ(p.m_iInst, 1);
    EXPECT_EQ(p.m_pBGM->strObject, "music1");
    EXPECT_EQ(p.m_pBGM->strID, "m1");
    EXPECT_EQ(p.m_pBGM->iActionTime, 300);
    EXPECT_EQ(p.m_pBGM->iCount, 10000);
    EXPECT_EQ(p.m_pBGM->strEffect, "fade");
    EXPECT_EQ(p.m_pLayer[9], p.m_pBGM);
    EXPECT_EQ(p.m_pFX->strObject, "");

    step(2);
    EXPECT_EQ(p.m_iInst, 1);
    p.m_pBGM->iStartAction = 0;  // the renderer has made the change
    step();
    EXPECT_EQ(p.m_pFX->strObject, "o1");
    EXPECT_EQ(p.m_iInst, 3) << "a sound goes straight on; a music change ends the frame";
    EXPECT_EQ(p.m_pBGM->strObject, "");
    EXPECT_EQ(p.m_pBGM->strObjectPre, "music1");
    EXPECT_EQ(p.m_pBGM->iActionTime, 1000);

    p.m_pBGM->iStartAction = 0;
    step();
    EXPECT_EQ(p.m_iInst, 4);
    EXPECT_FALSE(p.m_pBGM->iCount) << "count 0 stops the music";
}

// The comparison is strict: at exactly 500 ms the delay still holds. A delay of 0 obeys the same
// rule, as 0 is not more than 0 in the frame it begins, and so it passes one frame later.
TEST_F(InstructionExecutor, ATimedDelayPassesInTheFirstFrameMoreThanItsTimeAfterItBegan) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><delay time="500"/><delay/><wait/></page>)")));
    jump("s", 0);
    const int64_t began = p.m_dInstTimer;
    ASSERT_NE(began, 0);
    // Keeps the time of the last frame that left the cursor on the delay. Together with the time
    // of the frame that passed it, this brackets the 500 ms without depending on the frame length.
    int64_t lastHeld = p.m_dNowTime;
    while (p.m_iInst == 0) {
        lastHeld = p.m_dNowTime;
        step();
    }
    EXPECT_LE(lastHeld - began, 500);
    EXPECT_GT(p.m_dNowTime - began, 500);
    EXPECT_EQ(p.m_iInst, 1) << "a delay of 0 ms costs a frame";
    step();
    EXPECT_EQ(p.m_iInst, 2);
    EXPECT_TRUE(p.m_pEvent->visible());
    EXPECT_EQ(p.m_iEvent_Type, 0);
    step(3);
    EXPECT_EQ(p.m_iInst, 2) << "a wait holds until a tap";
}

// Without the countdown a delay of 0 would pass in the next frame, so three held frames show that
// the layer with strEx "timer" is what stops it.
TEST_F(InstructionExecutor, ADelayWaitsWhileACountdownIsUp) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><delay/><wait/></page>)")));
    auto countdown = std::make_shared<ZmImageLayer>();
    countdown->strNode = "image";
    countdown->strEx = "timer";
    // Makes index 11 exist before the countdown is put there.
    p.m_pLayer.resize(12);
    jump("s", 0);
    p.m_pLayer[11] = countdown;
    step(3);
    EXPECT_EQ(p.m_iInst, 0);
    p.m_pLayer[11] = nullptr;
    step(2);
    EXPECT_EQ(p.m_iInst, 1);
}

// Each step() moves one page on, and the new page's comment and first instructions run in that
// same frame.
TEST_F(InstructionExecutor, PageAdvanceRunsTheNextPagesCommentAndResetsTheTextBox) {
    ZmPlayer& p = startWith(script(scene("s", R"(
        <page id="0"><sound name="fx1"/></page>
        <page id="1" comment="@파티클=꽃"/>
        <page id="2" comment="@g=12"><sound name="fx2"/></page>
        <page id="3"><wait/></page>)")));
    jump("s", 0);
    EXPECT_EQ(p.m_iPage, 0);
    // Gives the text box values other than the reset ones, an empty body and -1, so that the reset
    // can be seen.
    p.m_pText->MyText_Body->setText("글");
    p.m_pText->iInitAction = 0;

    step();
    EXPECT_EQ(p.m_iPage, 1);
    EXPECT_EQ(p.m_pParticle->m_iType, 3);
    EXPECT_EQ(p.m_pText->MyText_Body->text(), "");
    EXPECT_EQ(p.m_pText->iInitAction, -1);

    step();  // an empty page is passed in one frame
    EXPECT_EQ(p.m_iPage, 2);
    EXPECT_EQ(p.m_pVoice->strChar, "g");
    EXPECT_EQ(p.m_pFX->strObject, "o2");

    step();
    EXPECT_EQ(p.m_iPage, 3);
    EXPECT_EQ(p.m_pVoice->strChar, "") << "a page without comment has no voice";
    EXPECT_EQ(p.m_pParticle->m_iType, -1);
}

// Past the last page the page number goes on rising by one a frame, from 0 to 3 in three steps,
// with no instructions to run. The halt, m_iState 2, comes only when the image's iStartAction is
// 0.
TEST_F(InstructionExecutor, ASceneThatRunsOutOfPagesHaltsOnceNoTransitionRuns) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><sound name="fx1"/></page>)")));
    jump("s", 0);
    auto image = std::make_shared<ZmImageLayer>();
    image->strNode = "image";
    image->iStartAction = 1;
    p.m_pLayer.resize(14);
    p.m_pLayer[13] = image;

    step(3);
    EXPECT_EQ(p.m_iState, 1) << "an image transition still runs";
    EXPECT_EQ(p.m_iPage, 3);
    EXPECT_EQ(p.m_iInstTotal, 0);

    image->iStartAction = 0;
    step();
    EXPECT_EQ(p.m_iState, 2);
}

TEST_F(InstructionExecutor, TheLastPlayRecordIsRewrittenAtAPagesFirstInstructionAndEmptiedInTheTitle) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><wait/><wait/></page><page id="1"><wait/></page>)") +
                                   scene("TITLE", R"(<page id="0"><wait/></page>)")));
    jump("s", 1);
    EXPECT_EQ(p.m_pSav->getLastplay(), "scene_11e8_s#11e8#page_11e8_1");
    // Compares lengths only. A file that cannot be read counts as 0 bytes and fails the check
    // instead of throwing.
    EXPECT_EQ(stage::files::readWhole(p.m_pSavPath + "zelmor.lst").value_or(std::vector<uint8_t>{}).size(),
              p.m_pSav->getLastplay().size());

    jump("TITLE", 0);
    EXPECT_EQ(p.m_pSav->getLastplay(), "");

    // Past the first instruction the record is left alone.
    jump("s", 0);
    // Puts the cursor on the page's second wait, so the step is not at a first instruction and
    // must not write.
    p.m_iInst = 1;
    p.m_pSav->setLastplay("kept");
    step();
    EXPECT_EQ(p.m_pSav->getLastplay(), "kept");
}

// The bar is hidden in intro only. The skip button needs a page below the mark: with page 1
// marked, page 0 shows it and page 1 does not, and in TITLE it stays hidden.
TEST_F(InstructionExecutor, ThePlayBarAndSkipButtonFollowTheScene) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><wait/></page><page id="1"><wait/></page>)") +
                                   scene("TITLE", R"(<page id="0"><wait/></page>)")));
    stage::Node* bar = p.m_pUI->m_pMenu->find("MyMainBase");
    stage::Node* skip = p.m_pUI->m_pMenu->find("MyMainBase.MySkipBtn");
    ASSERT_TRUE(bar && skip);

    jump("intro", 0);
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(skip->visible());

    jump("s", 1);
    p.m_pSav->setSkipPage();  // page 1 read
    jump("s", 0);
    EXPECT_TRUE(bar->visible());
    EXPECT_TRUE(skip->visible()) << "below the read-page mark";
    jump("s", 1);
    EXPECT_FALSE(skip->visible()) << "at the read-page mark";

    jump("TITLE", 0);
    EXPECT_TRUE(bar->visible());
    EXPECT_FALSE(skip->visible());
}

// A goto counts pages from 1, so page="2" gives m_iPageNext 1. The jump only sets the target and
// empties m_strScene; the scene machine makes the change in a later frame.
TEST_F(InstructionExecutor, AJumpHandsOverToTheSceneMachineAndItsActionsRepeatWhileItStands) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><goto scene="t" page="2"/></page>)") +
                                   scene("t", R"(<page id="0"><goto/></page><page id="1"><wait/></page>)")));
    jump("s", 0);
    EXPECT_EQ(p.m_strScene, "");
    EXPECT_EQ(p.m_strSceneNext, "t");
    EXPECT_EQ(p.m_iPageNext, 1);
    step(2);
    EXPECT_EQ(p.m_strScene, "t");
    EXPECT_EQ(p.m_iPage, 1);

    jump("t", 0);
    step(3);
    EXPECT_EQ(p.m_iInst, 0) << "an empty target leaves the cursor on the jump";
    EXPECT_EQ(p.m_strScene, "t");
}

TEST_F(InstructionExecutor, ADebugFileRedirectsTheFirstJumpOfIntro) {
    // Both numbers count from 0: scene 2 is t, after intro and s, and page 1 is its second page.
    // They win over the goto, which names s.
    writeFile(application() / "debug.xml", std::string(R"(<dbscript><first type="debug" scene="2" page="1"/></dbscript>)"));
    ZmPlayer& p = startWith("<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><goto scene=\"s\"/></page>"
                            "</inst></node>" + scene("s", R"(<page id="0"><wait/></page>)") +
                            scene("t", R"(<page id="0"><wait/></page><page id="1"><wait/></page>)") +
                            "</scene></qvscript>");
    jump("intro", 0);
    step(2);
    EXPECT_EQ(p.m_strScene, "t");
    EXPECT_EQ(p.m_iPage, 1);
}

// The sound at index 0 uses depth 8 as well, and the choice takes its place there. Even with
// m_bMulti forced on, the cursor stays at 1 and never reaches the wait.
TEST_F(InstructionExecutor, AnUnnamedChoiceTakesTheEffectSlotAndIsNeverPassed) {
    ZmPlayer& p = startWith(script(scene("s", R"(<page id="0"><sound name="fx1"/><switch/><wait/></page>)")));
    jump("s", 0);
    EXPECT_EQ(p.m_pLayer[8], p.m_pSelect);
    EXPECT_EQ(p.m_pSelect->iInitAction, 1);
    EXPECT_FALSE(p.m_bMulti);
    p.m_bMulti = true;
    step(3);
    EXPECT_EQ(p.m_iInst, 1);
}

}  // namespace
