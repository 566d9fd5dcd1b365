// Image layers on a started player: the set-up from an image instruction, the renderer's
// entrance, motion, mirroring and leave, frame animation, passive button hotspots, partial
// pictures, and the executor passing images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ImageFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Picture.h"

namespace {

// Layers take their depth from their place in this list, counted from 10: a stands at 11, b at 12
// and anim at 13. Inserting or moving a layer shifts the slot numbers used throughout the tests.
constexpr const char* kScene = R"(<node name="s"><layer>
    <layer name="bg" object="o_bg"/><layer name="a" object="o_a"/><layer name="b" object="o_b"/>
    <layer name="anim" object="o_anim"/><layer name="loop" object="o_loop"/><layer name="btn" object="o_btn"/>
  </layer><inst>PAGES</inst></node>)";

// With play 1 an animation runs once, with play 2 it loops. The page attribute is the frame count
// and may exceed the frames listed, as in o_long with five for three and o_huge with 100000 for
// two. A frame that loads __Empty__ takes time but has no picture.
constexpr const char* kObjects = R"(<object>
  <node name="o_a"><frame load="a.png"/></node>
  <node name="o_b"><frame load="b.png"/></node>
  <node name="o_btn"><frame load="btn.png"/></node>
  <node name="o_anim" play="1" page="3"><frame load="f0.png" delay="2"/><frame load="f1.png" delay="2"/><frame load="f2.png" delay="2"/></node>
  <node name="o_loop" play="2" page="3"><frame load="f0.png" delay="2"/><frame load="f1.png" delay="2"/><frame load="f2.png" delay="2"/></node>
  <node name="o_long" play="2" page="5"><frame load="f0.png" delay="2"/><frame load="f1.png" delay="2"/><frame load="f2.png" delay="2"/></node>
  <node name="o_huge" play="1" page="100000"><frame load="h0.png" delay="3"/><frame load="__Empty__" delay="2"/></node>
  <node name="o_gaps" play="1" page="3"><frame load="g0.png" delay="3"/><frame load="g1.png" delay="2"/><frame load="__Empty__" delay="4"/></node>
  <node name="obj_haneul"><frame load="haneul.png"/></node>
  <node name="obj_yuna"><frame load="yuna.png"/></node>
</object>)";

// Scene "s" with the given pages, and scene "t" of one waiting page.
std::string script(const std::string& pages) {
    std::string scene = kScene;
    // 5 is the length of the word PAGES. If the placeholder were gone from kScene, find would
    // return npos and replace would throw.
    scene.replace(scene.find("PAGES"), 5, pages);
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>" + scene +
           R"(<node name="t"><inst><page id="0"><wait/></page></inst></node>)" + "</scene>" + kObjects +
           "</qvscript>";
}

class ImageLayers : public ImageFixture {
protected:
    // Has to run before any issue, since it starts the player and adds the pictures. Each is 200
    // by 100, so an image placed at x 100, y 50 without a size has its centre at 200, 100. The
    // first frame of an object is named like the object, later ones add __ex__ and their number.
    // The o_gaps and o_huge objects get no pictures because their tests build tables without
    // showing anything.
    ZmPlayer& open(const std::string& pages = R"(<page id="0"/>)") {
        ZmPlayer& p = startWith(script(pages));
        for (const char* name : {"o_a", "o_b", "o_btn", "o_anim", "o_anim__ex__1", "o_anim__ex__2", "o_loop",
                                 "o_loop__ex__1", "o_loop__ex__2", "o_long", "o_long__ex__1", "o_long__ex__2"})
            addLoader(name, 200, 100);
        return p;
    }
    std::shared_ptr<ZmImageLayer> issue(const std::string& xml) {
        // Layer names are resolved in the current scene, so the scene is set by hand here instead
        // of playing a page of it.
        player().m_strScene = "s";
        return ImageFixture::issue(xml);
    }
    std::shared_ptr<ZmImageLayer> imageAt(size_t slot) {
        const auto& table = player().m_pLayer;
        // Gives null for a slot past the end, an empty slot and a record of another kind alike, so
        // a test can ask for any slot.
        return slot < table.size() ? std::dynamic_pointer_cast<ZmImageLayer>(table[slot]) : nullptr;
    }
    bool inView(const std::string& name) {
        const auto& children = player().m_pView->children();
        return std::any_of(children.begin(), children.end(), [&](const auto& c) { return c->name() == name; });
    }
    // The stage as shown, without the installer's dialog and the loading sign over it.
    stage::Picture screenshot() {
        player().m_pLoading->setVisible(false);
        if (stage::Node* dialog = player().child("MyCroudMsg")) dialog->setVisible(false);
        // The visibility changes reach the picture with the next drawn frame, so one has to run
        // before it is read.
        harness.runFrames(1);
        return harness.picture();
    }
    // One render with the record's transition t ms old.
    void renderAt(ZmImageLayer& image, int64_t t) {
        // Moves the start back instead of the clock forward, so the other records keep their age
        // and one record can be put at any point of its transition, even an earlier one.
        image.iStartTime = player().m_dNowTime - t;
        player().QV_Render_XML();
    }
    std::vector<std::string> viewOrder() {
        std::vector<std::string> names;
        for (const auto& child : player().m_pView->children()) names.push_back(child->name());
        return names;
    }
    // The index of the only visible picture of an image, -1 for none.
    static int shownFrame(const ZmImageLayer& image) {
        // The reference cast throws if the image is not a container, so a wrong structure fails
        // the test instead of reading as no frame shown.
        const auto& box = dynamic_cast<const stage::Container&>(*image.MyImg);
        int shown = -1;
        for (int i = 0; i < box.numChildren(); ++i)
            if (box.childAt(i)->visible()) {
                EXPECT_EQ(shown, -1) << "two frames shown";
                shown = i;
            }
        return shown;
    }

};

TEST_F(ImageLayers, AnImageFadesInAtItsCentreAndStacksByItsLayerDepth) {
    open();
    // Issued in reverse order on purpose: the view must follow the layer depths, not the order of
    // the calls.
    auto b = issue(R"(<image name="b" x="0" y="0"/>)");
    auto a = issue(R"(<image name="a" x="100" y="50" width="200" height="100" fadein="fade" delay="300"/>)");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(viewOrder(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->iDepth, 11);
    EXPECT_EQ(a->iActionTime, 1000) << "a fade without time lasts a second";
    // Positions are kept as centres: 100 + 200 / 2 is 200 across and 50 + 100 / 2 is 100 down.
    EXPECT_DOUBLE_EQ(a->MyImg->x(), 200);
    EXPECT_DOUBLE_EQ(a->MyImg->y(), 100);

    renderAt(*a, 200);
    EXPECT_DOUBLE_EQ(a->MyImg->alpha(), 0) << "still in its delay";
    // The age includes the delay of 300 ms, so at 800 the fade has run 500 of its 1000 ms, and at
    // 1300 it is over.
    renderAt(*a, 800);
    EXPECT_NEAR(a->MyImg->alpha(), 0.5, 1e-9);
    renderAt(*a, 1300);
    EXPECT_DOUBLE_EQ(a->MyImg->alpha(), 1);
    EXPECT_EQ(a->iStartAction, 0);
    EXPECT_DOUBLE_EQ(a->MyImg->width(), 200);

    auto leave = issue(R"(<image name="a" x="100" y="50" fadeout="fade" time="400"/>)");
    EXPECT_EQ(leave, a) << "the same layer reuses its record";
    // A leave fades the other way, 1 - 200 / 400. When its time is up the picture goes from the
    // view and the record from its slot, so later code has to expect null there.
    renderAt(*a, 200);
    EXPECT_NEAR(a->MyImg->alpha(), 0.5, 1e-9);
    renderAt(*a, 400);
    EXPECT_EQ(viewOrder(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(player().m_pLayer[11], nullptr);
}

TEST_F(ImageLayers, AnEffectOtherThanFadeWithoutTimeShowsAtOnceAndReservedBuildsNothing) {
    open();
    // Without a time there is no transition to wait for, so the delay of 500 does not hold the
    // image back either.
    auto a = issue(R"(<image name="a" fadein="slide" delay="500"/>)");
    ASSERT_TRUE(a);
    renderAt(*a, 0);
    EXPECT_DOUBLE_EQ(a->MyImg->alpha(), 1);
    EXPECT_EQ(a->iStartAction, 0);
    EXPECT_EQ(issue(R"(<image name="b" fadein="reserved"/>)"), nullptr);
}

TEST_F(ImageLayers, TheMotionFollowsTheMoveShareOfTheTransition) {
    struct Case {
        int move;
        int64_t t;
        double progress;  // percent of the way from the start centre
    };
    // With move 0 the motion takes the whole second. A positive move holds it back that long and
    // fits it into the rest: at 700 with move 400 it has run 300 of 600 ms, which is 50 percent. A
    // negative move makes it last that long from the start: 200 of 500 ms is 40 percent, and at
    // 700 it has long arrived.
    const Case cases[] = {
        {0, 200, 20},   {0, 700, 70},    {400, 200, 0},  {400, 700, 50},
        {-500, 200, 40}, {-500, 700, 100}, {1000, 700, 0},
    };
    open();
    for (const Case& c : cases) {
        auto a = issue(R"(<image name="a" x="100" y="50" fadein="fade" time="1000" move=")" + std::to_string(c.move) +
                       R"("><fadein x="100"/></image>)");
        ASSERT_TRUE(a);
        renderAt(*a, c.t);
        // The x of the fadein element is a distance taken off the final centre, so the way leads
        // from 200 - 100 to 200. At 20 percent the centre is at 120.
        EXPECT_NEAR(a->MyImg->x(), 200 - 100 * (1 - c.progress / 100), 1e-6) << "move " << c.move << " at " << c.t;
        EXPECT_NEAR(a->MyImg->alpha(), static_cast<double>(c.t) / 1000, 1e-9) << "the fade ignores the move";
        // Finishes the transition before the next case, because all cases share the record of
        // layer a.
        renderAt(*a, 1000);
    }
}

TEST_F(ImageLayers, MotionOptionsShapeTheProgressAndStartSizesMayBeShares) {
    open();
    auto over = issue(R"(<image name="a" fadein="none" time="1000"><fadein x="100" width="50%" option="over"/></image>)");
    ASSERT_TRUE(over);
    // A share is taken of the final size: 50% of 200 is 100.
    EXPECT_DOUBLE_EQ(over->ifi_w, 100);
    renderAt(*over, 600);
    // The final centre is 100 and the start lies 100 before it, at 0. With the over option the
    // progress is already 120 percent after 600 of 1000 ms, so the picture stands at 120, past its
    // goal.
    EXPECT_NEAR(over->MyImg->x(), 100 + 100 * 0.2, 1e-6) << "progress 120 overshoots the final centre";
    renderAt(*over, 1000);

    auto quake = issue(R"(<image name="b" fadein="none" time="1000"><fadein option="vquake4"/></image>)");
    ASSERT_TRUE(quake);
    // 25 of 1000 ms is 2.5 percent. The quake shifts the picture sideways from its centre at 100,
    // 50 and leaves the height alone.
    renderAt(*quake, 25);  // progress 2.5
    EXPECT_NEAR(quake->MyImg->x(), 100 + 16, 1e-6);
    EXPECT_NEAR(quake->MyImg->y(), 50, 1e-6);
}

TEST_F(ImageLayers, ATintAppliesToEntrancesAndAPlainReissueRemovesIt) {
    open();
    // Colour parts are divided by 255, so 51 becomes 0.2. The later instructions reuse this
    // record, which is why the result of the first call can still be read after them.
    auto a = issue(R"(<image name="a" r="0" g="51" b="255"/>)");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->MyImg->colorTransform().redMultiplier, 0);
    EXPECT_DOUBLE_EQ(a->MyImg->colorTransform().greenMultiplier, 0.2);
    issue(R"(<image name="a" fadeout="fade"/>)");
    EXPECT_DOUBLE_EQ(a->MyImg->colorTransform().greenMultiplier, 0.2) << "a leave keeps the tint";
    issue(R"(<image name="a"/>)");
    EXPECT_TRUE(a->MyImg->colorTransform().isIdentity());
}

TEST_F(ImageLayers, AStartWidthAboveTwiceTheStageIsHalvedWithItsHeight) {
    open();
    // Both sides are halved together, which keeps the proportion: 3000 by 400 and 1500 by 200 are
    // both 7.5 to 1.
    auto a = issue(R"(<image name="a"><fadein width="3000" height="400"/></image>)");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->ifi_w, 1500);
    EXPECT_DOUBLE_EQ(a->ifi_h, 200);
}

TEST_F(ImageLayers, MirroringNegatesTheScaleOfEachNamedAxis) {
    struct Case {
        const char* invert;
        bool flipX, flipY;
    };
    // The cases run on one record, so h after w also proves that an earlier mirroring does not
    // stick.
    const Case cases[] = {{"", false, false}, {"w", true, false}, {"h", false, true}, {"wh", true, true}};
    open();
    for (const Case& c : cases) {
        auto a = issue(std::string(R"(<image name="a" width="100" height="100" invert=")") + c.invert + R"("/>)");
        ASSERT_TRUE(a);
        renderAt(*a, 0);
        EXPECT_EQ(a->MyImg->scaleX() < 0, c.flipX) << c.invert;
        EXPECT_EQ(a->MyImg->scaleY() < 0, c.flipY) << c.invert;
        // The picture is 200 wide and shown at 100, so the horizontal scale is 0.5 whatever its
        // sign.
        EXPECT_NEAR(std::abs(a->MyImg->scaleX()), 0.5, 1e-9) << "mirroring keeps the size";
    }
}

TEST_F(ImageLayers, FrameAnimationStepsOncePerRenderedFrame) {
    open();
    auto once = issue(R"(<image name="anim"/>)");
    auto loop = issue(R"(<image name="loop"/>)");
    ASSERT_TRUE(once && loop);
    // The table holds the running totals of the delays, that is, the count at which each frame
    // ends.
    EXPECT_EQ(once->pAniDelay, (std::vector<int64_t>{2, 4, 6}));
    std::vector<int> shownOnce, shownLoop;
    for (int i = 0; i < 9; ++i) {
        player().QV_Render_XML();  // the clock stands still: frames count, not time
        shownOnce.push_back(shownFrame(*once));
        shownLoop.push_back(shownFrame(*loop));
    }
    // The count is raised before the frame is chosen, so the first render already counts 1 and
    // frame 0 shows just once. Counts 2 and 3 show frame 1, 4 and 5 show frame 2. At 6 the single
    // run shows nothing more, while the loop starts again from 0 and then shows frame 0 twice.
    EXPECT_EQ(shownOnce, (std::vector<int>{0, 1, 1, 2, 2, -1, -1, -1, -1}));
    EXPECT_EQ(shownLoop, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1, 1}));
}

TEST_F(ImageLayers, AnimationTablesSumTheDelaysAndSkipEmptyFrames) {
    open();
    ZmImageLayer image;
    player().m_strScene = "s";
    player().m_pUtill->QV_Set_Ani(image, "o_gaps");
    EXPECT_EQ(image.iAni_Play, 1);
    EXPECT_EQ(image.pAniDelay, (std::vector<int64_t>{3, 5, 9}));
    // The second table numbers the pictures, with -1 for a frame without one. The empty frame
    // still adds its delay of 4 to the totals.
    EXPECT_EQ(image.pAniFile, (std::vector<int>{0, 1, -1}));
}

TEST_F(ImageLayers, FramesPastTheObjectsListLastNoTimeAndAreNotTabled) {
    open();
    ZmImageLayer huge;
    player().m_strScene = "s";
    player().m_pUtill->QV_Set_Ani(huge, "o_huge");
    EXPECT_EQ(huge.iPage, 100000);
    EXPECT_EQ(huge.pAniDelay, (std::vector<int64_t>{3, 5})) << "the tables hold the listed frames only";
    EXPECT_EQ(huge.pAniFile, (std::vector<int>{0, -1}));
    // A frame past the list ends at the same total as the last listed one, so the tables need not
    // grow with the page count.
    EXPECT_EQ(huge.aniDelay(1), 5);
    EXPECT_EQ(huge.aniDelay(99999), 5);
    // Past the list the picture number is the frame number less the empty frames listed, here one:
    // frame 2 gives 1 and frame 99999 gives 99998. Such a number need not have a picture behind
    // it.
    EXPECT_EQ(huge.aniFile(2), 1);
    EXPECT_EQ(huge.aniFile(99999), 99998);

    // Five frames, three listed: the two past the list show nothing for a rendered frame each.
    auto image = issue(R"(<image object="o_long" calltime="0"/>)");
    ASSERT_TRUE(image);
    std::vector<int> shown;
    for (int i = 0; i < 9; ++i) {
        player().QV_Render_XML();
        shown.push_back(shownFrame(*image));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2, -1, -1, 0, 0}));
}

TEST_F(ImageLayers, APassiveButtonIsAHotspotUntilItLeaves) {
    open();
    auto btn = issue(R"(<image name="btn" type="button" x="0" y="0" width="100" height="50"><button active="0"/></image>)");
    ASSERT_TRUE(btn);
    ASSERT_EQ(player().m_pEventObject.size(), 1u);
    // The reference must not be used after the next instruction for this layer, which replaces the
    // entry.
    const ZmHotspot& spot = player().m_pEventObject.front();
    EXPECT_EQ(spot.strID, "btn");
    EXPECT_EQ(spot.strObject, "o_btn");
    // A hotspot is placed by its centre, like the picture: 0 + 100 / 2.
    EXPECT_DOUBLE_EQ(spot.x, 50);
    EXPECT_DOUBLE_EQ(spot.width, 100);
    EXPECT_DOUBLE_EQ(spot.height, 50);
    EXPECT_DOUBLE_EQ(btn->MyImg->alpha(), 1) << "a button shows during its entrance delay";

    issue(R"(<image name="btn" type="button"><button active="0"/></image>)");
    EXPECT_EQ(player().m_pEventObject.size(), 1u) << "re-issued, it replaces its own hotspot";
    issue(R"(<image name="btn" fadeout="fade"/>)");
    // The hotspot goes as soon as the leave is issued, before any render, so a button that is
    // fading out no longer reacts.
    EXPECT_TRUE(player().m_pEventObject.empty());
}

TEST(ImagePartialPicture, ThePartReplacesItsRectangleOnTheBase) {
    struct Case {
        double x, y;
        bool low;
        int atX, atY;
    };
    // The last flag halves the offset and drops the fraction: 167 becomes 83, and 5, 3 becomes 2,
    // 1.
    const Case cases[] = {{4, 2, false, 4, 2}, {167, 0, true, 83, 0}, {5, 3, true, 2, 1}};
    for (const Case& c : cases) {
        auto base = stage::Picture::create(200, 10, 0xFFFF0000);
        // The part is half transparent so that replacing and blending give different pixels. An
        // opaque part would pass even if the base were not cleared first.
        auto part = stage::Picture::create(2, 2, stage::premultiply(0x800000FF));
        ASSERT_TRUE(base && part);
        ZmUtill::QV_Paste_Part(*base, *part, c.x, c.y, c.low);
        EXPECT_EQ(base->pixel(c.atX, c.atY), part->pixel(0, 0)) << "cleared first, so the red is gone";
        EXPECT_EQ(base->pixel(c.atX + 1, c.atY + 1), part->pixel(1, 1));
        EXPECT_EQ(base->pixel(c.atX + 2, c.atY), 0xFFFF0000u);
        EXPECT_EQ(base->pixel(c.atX - 1, c.atY), 0xFFFF0000u);
    }
}

TEST(ImagePartialPicture, AnOffsetOutsideTheBasePastesOnlyWhatOverlapsIt) {
    struct Case {
        double x, y;
        bool low;
        int changed;  // base pixels of row 0 and 1 that the part now covers
    };
    // A part of 2 by 2 at 199 on a base 200 wide keeps one column of two pixels, and so does one
    // at -1. With the halving flag 398 lands on 199 as well, while 500 lands on 250 and misses the
    // base.
    const Case cases[] = {{250, 0, false, 0}, {0, 30, false, 0}, {-300, 0, false, 0}, {0, -40, false, 0},
                          {500, 0, true, 0},  {199, 0, false, 2}, {-1, 0, false, 2},  {398, 0, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.y);
        auto base = stage::Picture::create(200, 10, 0xFFFF0000);
        auto part = stage::Picture::create(2, 2, 0xFF0000FF);
        ASSERT_TRUE(base && part);
        ZmUtill::QV_Paste_Part(*base, *part, c.x, c.y, c.low);
        int changed = 0;
        for (int y = 0; y < base->height(); ++y)
            for (int x = 0; x < base->width(); ++x) changed += base->pixel(x, y) != 0xFFFF0000u;
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(ImageLayers, ImagesDoNotHoldTheCursorOrClearTheProceedFlag) {
    ZmPlayer& p = open(R"(<page id="0"><image name="a" fadein="fade" time="5000"/><sound name="fx"/><wait/></page>)");
    jump("s", 0);
    EXPECT_GE(p.m_iInst, 2) << "the image and the sound both started in the page's first frame";
    EXPECT_TRUE(p.m_bMulti);
    ASSERT_GT(p.m_pLayer.size(), 11u);
    auto image = std::dynamic_pointer_cast<ZmImageLayer>(p.m_pLayer[11]);
    ASSERT_TRUE(image);
    // The entrance is still running, so the cursor went on to the sound without waiting for it.
    EXPECT_EQ(image->iStartAction, 1);
}

TEST_F(ImageLayers, ACallImageLeavesByItselfAfterItsCallTime) {
    open();
    auto call = issue(R"(<image object="o_a" fadein="fade" time="100"/>)");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->strID, "__Call__17") << "the first slot above the scene's layers";
    renderAt(*call, 100);
    EXPECT_EQ(call->iStartAction, 0);
    // The entrance takes 100 ms and the stay, when no calltime is given, another 1000. The image
    // leaves when its age exceeds 1100, so exactly 1100 is still too early.
    renderAt(*call, 1100);
    EXPECT_EQ(call->strMode, "in") << "not before its call time has passed";
    renderAt(*call, 1101);
    EXPECT_EQ(call->strMode, "out");
    EXPECT_EQ(call->strEffect, "fade");
    renderAt(*call, 50);
    EXPECT_NEAR(call->MyImg->alpha(), 0.5, 1e-9) << "the leave takes the entrance's time";
    renderAt(*call, 100);
    EXPECT_EQ(player().m_pLayer[17], nullptr);
}

TEST_F(ImageLayers, TheShowTagRunsTheNearestInstructionOfThatName) {
    ZmPlayer& p = open(R"(<page id="0"><image name="a" fadein="fade"/></page>
        <page id="1"><image name="b" fadein="fade"/><image name="a" fadein="fade"/><image name="a" fadeout="fade"/></page>)");
    p.m_strScene = "s";
    p.m_iPage = 1;
    // The search starts on the current page and takes the last match there, so the fadeout wins
    // over the fadein before it. The mode comes from the instruction found; the calls themselves
    // differ in iActionTag, 1 for View and 0 for Hide.
    p.m_pUtill->QV_Render_View("a");
    auto a = std::dynamic_pointer_cast<ZmImageLayer>(p.m_pLayer.at(11));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->strMode, "out") << "the page's last instruction of the name is a leave";
    EXPECT_EQ(a->iActionTag, 1);

    p.m_iPage = 0;
    p.m_pUtill->QV_Render_Hide("b");
    auto b = std::dynamic_pointer_cast<ZmImageLayer>(p.m_pLayer.at(12));
    ASSERT_TRUE(b) << "found on a later page";
    EXPECT_EQ(b->strMode, "in");
    EXPECT_EQ(b->iActionTag, 0);

    p.m_pUtill->QV_Render_View("anim");
    // Slot 13 belongs to the layer anim. The table may still end before it, so the size is checked
    // before the slot is read.
    EXPECT_TRUE(p.m_pLayer.size() <= 13 || p.m_pLayer[13] == nullptr) << "no page uses it";
}

// Scene "s" has six layers: call slots start at 17.
TEST_F(ImageLayers, TwoUnnamedCharactersStandSideBySide) {
    ZmPlayer& p = open(R"(<page id="0">
        <image object="obj_haneul" x="0" y="200" calltime="0"/><image object="obj_yuna" x="700" y="200" calltime="0"/>
        <wait/></page>)");
    // The pictures have to be in place before the jump, which runs the first frame of the page and
    // sets the images up.
    addLoader("obj_haneul", 300, 400, 0xFFFF0000);
    addLoader("obj_yuna", 300, 400, 0xFF0000FF);
    jump("s", 0);
    p.QV_Render_XML();

    auto haneul = imageAt(17), yuna = imageAt(18);
    ASSERT_TRUE(haneul && yuna);
    EXPECT_EQ(haneul->strID, "__Call__17");
    EXPECT_EQ(haneul->strObject, "obj_haneul");
    EXPECT_EQ(yuna->strID, "__Call__18");
    EXPECT_EQ(yuna->strObject, "obj_yuna");
    // Each image without a name takes the next free call slot. If both got the same one, the
    // second would push out the first.
    EXPECT_NE(haneul->MyImg, yuna->MyImg);

    const stage::Picture shot = screenshot();
    // The pictures cover 0 to 300 and 700 to 1000 across and 200 to 600 down, so 150 and 850 at
    // height 400 are their middles and 500 lies in the gap.
    EXPECT_EQ(shot.pixel(150, 400), 0xFFFF0000u) << "하늘 on the left";
    EXPECT_EQ(shot.pixel(850, 400), 0xFF0000FFu) << "유나 on the right";
    EXPECT_NE(shot.pixel(500, 400), 0xFFFF0000u) << "neither stands between them";
    EXPECT_NE(shot.pixel(500, 400), 0xFF0000FFu);
}

TEST_F(ImageLayers, AnUnnamedSoundLeavesAnUnnamedImageInItsSlotUntilItLeavesByItself) {
    ZmPlayer& p = open(R"(<page id="0"><image object="o_a" x="0"/><sound/><wait/></page>)");
    jump("s", 0);
    p.QV_Render_XML();
    EXPECT_EQ(p.m_iInst, 2) << "both started in the page's first frame";
    // The sound has its own record at slot 8, away from the call slots, so it cannot displace the
    // image.
    EXPECT_EQ(p.m_pLayer.at(8), p.m_pFX);
    auto call = imageAt(17);
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->MyImg->visible());
    EXPECT_DOUBLE_EQ(call->MyImg->alpha(), 1);

    jump("t", 0);
    EXPECT_TRUE(inView("__Call__17")) << "a call image goes on across a scene change";
    // 1100 ms is more than the 1000 ms an image stays when it gives no calltime.
    harness.advance(1100);
    play(2);
    EXPECT_FALSE(inView("__Call__17")) << "and leaves after its call time";
    EXPECT_EQ(imageAt(17), nullptr);
}

// Only the text box stands at 0: an image whose name is no layer of the scene gets no record,
// whoever issues it.
TEST_F(ImageLayers, AnImageNamedByNoLayerLeavesTheTextBoxAlone) {
    ZmPlayer& p = open(R"(<page id="0"><image name="ghost" fadein="fade"/><wait/></page>)");
    jump("s", 0);
    EXPECT_EQ(p.m_iInst, 1) << "passed";
    EXPECT_EQ(p.m_pUtill->QV_Get_Layer_From_ID("ghost"), nullptr);
    EXPECT_FALSE(inView("ghost"));
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& t) { return t.find("ghost") != t.npos; }));

    p.m_pLayer.at(0) = p.m_pText;
    // Marks the text box as being in action, so a tag that wrongly resolved to slot 0 would show
    // up either as another record or as a changed flag.
    p.m_pText->iStartAction = 1;
    for (const char* tag : {"v.ghost", "h.ghost", "v.2.ghost"}) {
        p.m_pUtill->QV_ActionTagOne(tag);
        EXPECT_EQ(p.m_pLayer.at(0), p.m_pText) << tag;
        EXPECT_EQ(p.m_pText->iStartAction, 1) << tag;
    }
    EXPECT_FALSE(inView("ghost"));
}

TEST_F(ImageLayers, ANegativeTimeEndsTheTransitionAtOnce) {
    open();
    for (const char* xml : {R"(<image name="a" fadein="fade" time="-500"/>)",
                            R"(<image name="a" fadein="fade" time="-500" move="200"><fadein x="100"/></image>)",
                            R"(<image name="a" fadein="none" time="-1" move="-300" delay="200"/>)"}) {
        auto a = issue(xml);
        ASSERT_TRUE(a) << xml;
        // A negative time is stored as 0, which keeps it out of the progress calculation; the
        // first render then puts the image in its end state, whatever its move, delay or start
        // offset.
        EXPECT_EQ(a->iActionTime, 0) << xml;
        renderAt(*a, 0);
        EXPECT_EQ(a->iStartAction, 0) << xml;
        EXPECT_DOUBLE_EQ(a->MyImg->alpha(), 1) << xml;
        EXPECT_DOUBLE_EQ(a->MyImg->x(), 100) << xml;
    }
    auto leave = issue(R"(<image name="a" fadeout="fade" time="-500"/>)");
    ASSERT_TRUE(leave);
    renderAt(*leave, 0);
    EXPECT_FALSE(inView("a"));
}

// The restored images take no time and no delay: they stand in their end state before the page's
// first frame is shown, and a restored call image counts its stay from there.
TEST_F(ImageLayers, PageEntryShowsTheRestoredImagesInTheirEndStateOnTheFirstFrame) {
    ZmPlayer& p = open(R"(<page id="0">
        <image name="a" x="100" y="50" fadein="fade" time="2000" delay="500"><fadein x="300"/></image>
        <image object="obj_yuna" x="600" y="300" fadein="fade" time="800" delay="500"/><wait/></page>
        <page id="1"><wait/></page>)");
    addLoader("obj_yuna", 100, 100, 0xFF0000FF);
    // Entering at page 1 skips the page with the images, so they have to be restored from its
    // instructions.
    jump("s", 1);

    auto a = imageAt(11), call = imageAt(17);
    ASSERT_TRUE(a && call);
    for (const auto& image : {a, call}) {
        SCOPED_TRACE(image->strID);
        EXPECT_EQ(image->iActionTime, 0);
        EXPECT_EQ(image->iDelayTime, 0);
        EXPECT_EQ(image->iStartAction, 0);
        EXPECT_TRUE(image->MyImg->visible());
        EXPECT_DOUBLE_EQ(image->MyImg->alpha(), 1);
    }
    EXPECT_DOUBLE_EQ(a->MyImg->x(), 200);
    EXPECT_DOUBLE_EQ(a->MyImg->y(), 100);
    // The picture is 100 by 100 at 600, 300, so this is its middle pixel.
    EXPECT_EQ(screenshot().pixel(650, 350), 0xFF0000FFu);

    // Takes off the age the image already has, so that it becomes exactly 1001 ms old, one past
    // its stay of 1000. Had the 800 ms entrance or the 500 ms delay still counted, it would not
    // leave yet.
    harness.advance(1001 - (harness.nowMs() - call->iStartTime));
    play();
    EXPECT_EQ(call->strMode, "out") << "its stay began at page entry";
}

}  // namespace
