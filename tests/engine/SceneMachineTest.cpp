/*
 * Exercises how the player changes scenes and enters pages: the frames a jump takes, the loading
 * sign, the fade, the voice archives, title voices, notices on entry, page restore and page
 * comments. A test asks for a scene by clearing m_strScene and naming the next one, steps frames
 * through the fixture, then reads the player's fields. Random choices come from the fixture's
 * draw, which must be set before the jump that uses it. The restore test needs no player and works
 * on XML nodes alone.
 */
#include <cmath>
#include <string>
#include <vector>

#include "MyParticle.h"
#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmUI.h"
#include "stage/media/Channel.h"
#include "stage/media/ZipArchive.h"
#include "stage/sys/Files.h"

namespace {

// Scenes 1 to 5: intro, the start scene, two story scenes and the recording-ban scene.
const std::string kScenes = R"(<qvscript><scene>
  <node name="intro"><inst><page id="0"><wait/></page></inst></node>
  <node name="시작장면"><inst><page id="0"><wait/></page><page id="1"><wait/></page></inst></node>
  <node name="s3"><inst>
    <page id="0" comment="#d=1"><wait/></page>
    <page id="1"><wait/><wait/></page>
    <page id="2" comment="@g=12;텍스트"><wait/><wait/><wait/></page>
  </inst></node>
  <node name="s4"><inst><page id="0"><wait/></page></inst></node>
  <node name="04_01"><inst><page id="0"><wait/></page><page id="1"><wait/></page></inst></node>
</scene></qvscript>)";

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SceneMachine : public SceneFixture {};

TEST_F(SceneMachine, AJumpIsTakenUpOnTheNextFrameAndEntersTheAskedPage) {
    ZmPlayer& p = startWith(kScenes);
    // The jump is written out instead of calling jump(), which steps both frames at once and would
    // hide the state between them.
    p.m_strScene = "";
    p.m_strSceneNext = "s3";
    p.m_iPageNext = 2;

    // The first frame only takes over the name and marks the scene for set-up; nothing plays yet.
    step();
    EXPECT_EQ(p.m_strScene, "s3");
    EXPECT_EQ(p.m_strSceneTmp, "s3");
    EXPECT_FALSE(p.m_bScenePlay);
    EXPECT_TRUE(p.m_bSceneInit);

    step();
    EXPECT_TRUE(p.m_bScenePlay);
    EXPECT_EQ(p.m_iPage, 2);
    EXPECT_EQ(p.m_iInst, 0);
    EXPECT_EQ(p.m_iInstTotal, 3);
    EXPECT_EQ(p.m_iPageTotal, 3);
    // The requested page is used up on entry, so a later scene change does not inherit it.
    EXPECT_EQ(p.m_iPageNext, 0);
    EXPECT_EQ(p.m_pVoice->strChar, "g");  // the page's comment ran at entry
    EXPECT_TRUE(p.m_pEvent->visible());   // the executor ran in the same frame: the wait is up

    // Page numbers that are not a page, or 0, enter the first page.
    for (double page : {std::nan(""), 0.0}) {
        // The second round asks for s4 while s4 is playing, so it also covers entering a scene
        // again.
        jump("s4", page);
        EXPECT_EQ(p.m_strScene, "s4");
        EXPECT_EQ(p.m_iPage, 0);
        EXPECT_EQ(p.m_iInstTotal, 1);
    }
}

TEST_F(SceneMachine, TheLoadingSignShowsForANewSceneOnlyOnARandomFrame) {
    ZmPlayer& p = startWith(kScenes);
    jump("intro", 0);
    p.m_pLoading->setVisible(false);

    jump("시작장면", 0);
    EXPECT_FALSE(p.m_pLoading->visible()) << "the start scene";

    struct Case {
        const char* scene;
        double draw;
        bool shown;
        int frame;
    };
    // The frame follows from the draw over five frames: 0.5 * 5 = 2.5 gives frame 3, and 0.99 * 5
    // = 4.95 gives frame 5. The second case asks for s3 while in s3, which is not a new scene, so
    // no sign appears.
    const Case cases[] = {{"s3", 0.0, true, 1}, {"s3", 0.99, false, 0}, {"s4", 0.99, true, 5}, {"s3", 0.5, true, 3}};
    for (const Case& c : cases) {
        p.m_pLoading->setVisible(false);
        draw = c.draw;
        jump(c.scene, 0);
        EXPECT_EQ(p.m_pLoading->visible(), c.shown) << c.scene << " " << c.draw;
        if (c.shown) {
            EXPECT_EQ(p.m_pLoading->currentFrame(), c.frame) << c.scene;
            EXPECT_EQ(p.m_pLoading->alpha(), 2);
        }
    }

    // A sign still fading from an earlier change keeps its frame.
    p.m_pLoading->setAlpha(0.4);
    // This draw would choose frame 5. Frame 3, left from the last case above, shows that a visible
    // sign only has its alpha set back to 2.
    draw = 0.99;
    jump("s4", 0);
    EXPECT_EQ(p.m_pLoading->currentFrame(), 3);
    EXPECT_EQ(p.m_pLoading->alpha(), 2);
}

TEST_F(SceneMachine, AFadeToBlackHoldsTheSceneForASecondAndDropsTheBackgrounds) {
    ZmPlayer& p = startWith(kScenes);
    jump("s3", 0);
    // Gives both slots a background so that there is something to drop when the fade ends.
    for (ZmBackSlot* slot : {p.m_pBack_1.get(), p.m_pBack_2.get()}) {
        slot->MyBack = std::make_shared<stage::Container>();
        slot->MyRoot->insertChild(slot->MyBack, 1);
    }
    p.m_strScene = "";
    p.m_strSceneNext = "s4";
    p.m_iSceneEffect = 1;
    // Two frames would be enough for a change without a fade, so the scene not playing here is due
    // to the effect.
    step(2);
    const int64_t start = p.m_dStartTime;
    EXPECT_FALSE(p.m_bScenePlay);

    harness.advance(500);
    step();
    EXPECT_FALSE(p.m_bScenePlay);
    // The black rises by 0.01 for every full 10 ms, about 0.5 at this point. Elapsed time is taken
    // from the player's own clock fields, so the check does not depend on what the frames add to
    // the 500 ms.
    EXPECT_NEAR(p.m_pFullBack->alpha(), std::floor(static_cast<double>(p.m_dNowTime - start) / 10) / 100, 1e-9);
    // The old background must stay until the screen is fully black.
    EXPECT_TRUE(p.m_pBack_1->MyBack);

    harness.advance(500);
    step();
    EXPECT_TRUE(p.m_bScenePlay);
    EXPECT_EQ(p.m_strScene, "s4");
    EXPECT_FALSE(p.m_pBack_1->MyBack);
    EXPECT_FALSE(p.m_pBack_2->MyBack);
    // Clearing the slot's pointer alone would leave the container in the tree, so the child count
    // is checked as well.
    EXPECT_EQ(p.m_pBack_2->MyRoot->numChildren(), 2);
    // The effect is reset to NaN rather than 0, so the next jump starts without one.
    EXPECT_TRUE(std::isnan(p.m_iSceneEffect));
}

TEST_F(SceneMachine, TheSceneVoiceArchiveOpensForANewSceneAndStaysWhenTheNextHasNone) {
    ZmPlayer& p = startWith(kScenes);
    // The archive is named after the scene's place in the script: s3 is the third node.
    writeStoredZip(mediaFolder() / "3.kqm", {{"g_12.mp3", tone()}});

    jump("s3", 0);
    ASSERT_TRUE(p.m_pVoiceLib);
    EXPECT_TRUE(p.m_pVoiceLib->has("g_12.mp3"));
    EXPECT_EQ(p.m_strVoiceScene, "s3");

    jump("s4", 0);  // no 4.kqm
    ASSERT_TRUE(p.m_pVoiceLib);
    EXPECT_TRUE(p.m_pVoiceLib->has("g_12.mp3"));
    EXPECT_EQ(p.m_strVoiceScene, "s3");

    // A restart reads no archive: the one written meanwhile is not opened.
    writeStoredZip(mediaFolder() / "4.kqm", {{"m_1.mp3", tone()}});
    // Asks for s4 while in s4, which counts as a restart.
    jump("s4", 0);
    EXPECT_EQ(p.m_strVoiceScene, "s3");
    // Leaving for s3 and coming back makes s4 a new scene again, and now its archive is opened and
    // replaces the one of s3.
    jump("s3", 0);
    jump("s4", 0);
    EXPECT_EQ(p.m_strVoiceScene, "s4");
    EXPECT_TRUE(p.m_pVoiceLib->has("m_1.mp3"));
}

TEST_F(SceneMachine, TheStartSceneOpensTheExtraArchiveOffersToContinueOnceAndPlaysItsVoice) {
    ZmPlayer& p = startWith(kScenes);
    writeStoredZip(mediaFolder() / "40.kqm", {{"g_ex_17.mp3", tone()}, {"y_ex_16.mp3", tone()}});
    // Names a scene and a page to return to, which is what the offer to continue, exit mode 5,
    // needs.
    p.m_strLast = "scene_11e8_s3#11e8#page_11e8_1";

    draw = 0.7;
    jump("시작장면", 0);
    ASSERT_TRUE(p.m_pVoiceExtra);
    EXPECT_EQ(p.m_pUI->m_pExitMode, 5);
    EXPECT_EQ(p.m_pTitleVoice.strFile, "y_ex_16.mp3");
    ASSERT_TRUE(p.m_pTitleVoice.MyCh);
    EXPECT_TRUE(p.m_pTitleVoice.MyCh->playing());

    // Puts the mode back to 0 so that a second offer would be noticed.
    p.m_pUI->setExitMode(0);
    jump("s3", 0);
    draw = 0.2;
    jump("시작장면", 0);
    EXPECT_EQ(p.m_pUI->m_pExitMode, 0) << "offered once a run";
    EXPECT_EQ(p.m_pTitleVoice.strFile, "g_ex_17.mp3");
}

TEST_F(SceneMachine, WithoutTheExtraArchiveTheStartSceneIsSilentAndOffersEachTime) {
    ZmPlayer& p = startWith(kScenes);
    p.m_strLast = "scene_11e8_s3#11e8#page_11e8_1";
    for (int entry = 0; entry < 2; ++entry) {
        // Resets the mode on each round, so the 5 below must come from this entry and not from the
        // one before.
        p.m_pUI->setExitMode(0);
        jump("s3", 0);
        jump("시작장면", 0);
        EXPECT_FALSE(p.m_pVoiceExtra);
        EXPECT_EQ(p.m_pUI->m_pExitMode, 5);
        EXPECT_FALSE(p.m_pTitleVoice.MyCh);
    }
}

TEST_F(SceneMachine, IntroPlaysOneOfFifteenTitleCallsByTheDraw) {
    ZmPlayer& p = startWith(kScenes);
    const std::vector<uint8_t> call = tone();
    struct Case {
        double draw;
        int call;
    };
    // The call is the whole part of draw * 15, plus 1: 0.5 * 15 = 7.5 gives 8, and 0.9999 * 15 =
    // 14.9985 gives 15.
    for (const Case c : {Case{0.0, 1}, Case{1.0 / 15, 2}, Case{0.5, 8}, Case{0.9999, 15}}) {
        const auto folder = application() / "res" / "sound";
        // Only the expected call exists in the folder, so a wrong choice would find no file and
        // leave no channel.
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(stage::files::writeWhole(folder / ("t" + std::to_string(c.call) + ".mp3"), call));
        draw = c.draw;
        // Going through another scene makes the intro a new scene in each round.
        jump("s3", 0);
        jump("intro", 0);
        ASSERT_TRUE(p.m_pTitleVoice.MyCh) << c.draw;
        EXPECT_TRUE(p.m_pTitleVoice.MyCh->playing());
    }
    // The next call stops the one playing.
    auto earlier = p.m_pTitleVoice.MyCh;
    jump("s3", 0);
    jump("intro", 0);
    // The copied pointer keeps the old channel within reach after the player has moved on to the
    // next one.
    EXPECT_FALSE(earlier->playing());
}

TEST_F(SceneMachine, TheRecordingBanSceneWarnsOnEntryAtItsFirstPageOnly) {
    ZmPlayer& p = startWith(kScenes);
    // Entering at page 1 gives no warning; s3 comes in between so that the second entry is a new
    // one.
    jump("04_01", 1);
    EXPECT_EQ(p.m_pUI->m_pExitMode, 0);
    jump("s3", 0);
    jump("04_01", 0);
    EXPECT_EQ(p.m_pUI->m_pExitMode, 11);
}

TEST_F(SceneMachine, ReadPageMarksFollowTheSceneBeingPlayed) {
    ZmPlayer& p = startWith(kScenes);
    jump("s3", 2);
    // The store is given no position here: it takes scene and page from the player, so the mark 2
    // belongs to s3 and s4 still reads 0.
    p.m_pSav->setSkipPage();
    EXPECT_EQ(p.m_pSav->getSkipPage(), 2);
    jump("s4", 0);
    EXPECT_EQ(p.m_pSav->getSkipPage(), 0);
}

// The restore looks only at pages before the entered one: the latest background unless it faded
// out, and per image name its latest state.
TEST(PageRestore, TakesTheLatestStateOfEarlierPages) {
    // The n attributes are labels for this test, telling which node was picked.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<inst>
      <page id="0"><image name="a" fadein="1" n="a0"/><image n="x0"/></page>
      <page id="1"><background fadein="1" n="b1"/><image name="b" fadein="1" n="b1"/></page>
      <page id="2"><background fadeout="1" n="b2"/><image name="a" n="a2"/><image name="b" fadeout="1"/></page>
      <page id="3"><image name="a" fadeout="1"/></page>
      <page id="x"><background n="bx"/></page>
    </inst>)"));
    std::vector<pugi::xml_node> backgrounds, images;
    for (auto page : doc.child("inst").children("page")) {
        for (auto b : page.children("background")) backgrounds.push_back(b);
        for (auto i : page.children("image")) images.push_back(i);
    }
    auto ids = [](const std::vector<pugi::xml_node>& nodes) {
        std::vector<std::string> out;
        for (auto n : nodes) out.emplace_back(n.attribute("n").value());
        return out;
    };
    // The page "x" is no number: it counts as earlier than every page, so its plain background
    // (neither faded in nor out) restores nothing anywhere.
    EXPECT_FALSE(scenes::backgroundToRestore(backgrounds, 2));
    // Drops the background of page "x", which was collected last, so that the remaining checks see
    // numbered pages only.
    backgrounds.pop_back();
    // Only pages 0 and 1 come before page 2, so the background of page 2 itself is not considered.
    EXPECT_EQ(std::string(scenes::backgroundToRestore(backgrounds, 2).attribute("n").value()), "b1");
    EXPECT_FALSE(scenes::backgroundToRestore(backgrounds, 4)) << "faded out on page 2";
    EXPECT_FALSE(scenes::backgroundToRestore(backgrounds, 1));
    EXPECT_FALSE(scenes::backgroundToRestore(backgrounds, 0));
    EXPECT_FALSE(scenes::backgroundToRestore(backgrounds, -1));

    using Ids = std::vector<std::string>;
    EXPECT_EQ(ids(scenes::imagesToRestore(images, 0)), Ids{});
    EXPECT_EQ(ids(scenes::imagesToRestore(images, 1)), (Ids{"x0", "a0"}));
    // The answer runs from the latest node back to the earliest. The image without a name is
    // tracked like the others, under its empty name.
    EXPECT_EQ(ids(scenes::imagesToRestore(images, 2)), (Ids{"b1", "x0", "a0"}));
    // Going back from page 2, b is faded out and its older state b1 is dropped with it, a2 hides
    // a0, and x0 remains.
    EXPECT_EQ(ids(scenes::imagesToRestore(images, 3)), (Ids{"a2", "x0"}));
    // Page 3 fades out a, so neither a2 nor a0 may return.
    EXPECT_EQ(ids(scenes::imagesToRestore(images, 4)), (Ids{"x0"}));
}

TEST_F(SceneMachine, PageCommentsSetTheVoiceLineStartTheFlowerOrAreIgnored) {
    ZmPlayer& p = startWith(kScenes);
    struct Case {
        const char* comment;
        const char* speaker;
        const char* id;
    };
    // Text after the semicolon is dropped, and "928-1" keeps only its digits. An id without digits
    // becomes "NaN" and leaves the speaker empty, as "@g=0" and the unlisted "yu" also do.
    // "g_out2" loses its digit and gives "g_out".
    const Case cases[] = {
        {"@g=12;다른 글", "g", "12"}, {"@g=0", "", "0"},        {"@g=ab", "", "NaN"},
        {"@yu=3", "", "3"},          {"@g_out2=5", "g_out", "5"}, {"@g=928-1", "g", "9281"},
        {"@m=7", "m", "7"},          {"@gf=1;", "gf", "1"},      {"@g", "", "NaN"},
    };
    for (const Case& c : cases) {
        // A value no case expects, so an empty speaker is seen to be written and not merely left
        // over.
        p.m_pVoice->strChar = "before";
        p.QV_Comment_Proc(c.comment);
        EXPECT_EQ(p.m_pVoice->strChar, c.speaker) << c.comment;
        EXPECT_EQ(p.m_pVoice->strID, c.id) << c.comment;
    }

    // "@movie" begins like the speaker "m" but must not be taken for a voice line.
    for (const char* untouched : {"@movie=3", "@파티클=꽃", "#d=3;", "hello"}) {
        p.m_pVoice->strChar = "g";
        p.m_pVoice->strID = "1";
        p.m_pParticle->m_iType = -1;
        p.QV_Comment_Proc(untouched);
        EXPECT_EQ(p.m_pVoice->strChar, "g") << untouched;
        EXPECT_EQ(p.m_pVoice->strID, "1") << untouched;
        // The particle comment alone sets a type, 3 for this word; the others must leave the -1.
        EXPECT_EQ(p.m_pParticle->m_iType, std::string(untouched) == "@파티클=꽃" ? 3 : -1) << untouched;
    }
}

}  // namespace
