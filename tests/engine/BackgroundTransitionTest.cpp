/*
 * Follows background transitions from a script instruction to the pixels on the stage. An
 * instruction is set up into a record, which is one of the player's two background slots; the
 * renderer then moves that record along by its start time until it ends. The upper slot takes the
 * entering picture and the lower one the picture being replaced, so most checks look at both. The
 * fixture's order matters: the library and catalogue are in place before the jump, setUp makes a
 * record, renderAt draws it at a chosen time, and shot reads the stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundFixture.h"
#include "file/ZmBackSlot.h"
#include "file/ZmFile.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Codec.h"
#include "stage/picture/EncodedPixels.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Wraps the given pages in a scene whose layers bg, bg2 and part lead to objects loading a.jpg,
// b.jpg and part.png. The layer named none has no object.
std::string script(const std::string& pages) {
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>"
           "<node name=\"s\"><layer><layer name=\"bg\" object=\"obj_a\"/><layer name=\"bg2\" object=\"obj_b\"/>"
           "<layer name=\"part\" object=\"obj_p\"/><layer name=\"none\"/></layer><inst>" +
           pages +
           "</inst></node></scene><object><node name=\"obj_a\"><frame load=\"a.jpg\"/></node>"
           "<node name=\"obj_b\"><frame load=\"b.jpg\"/></node><node name=\"obj_p\"><frame load=\"part.png\"/></node>"
           "</object></qvscript>";
}

class BackgroundTransition : public BackgroundFixture {
protected:
    ZmPlayer& startScene(const std::string& pages = "<page id=\"0\"><wait/></page>") {
        ZmPlayer& p = startWith(script(pages));
        // The sizes are chosen for the 1280 x 720 stage: the first picture is half as large and
        // has to be stretched, the second fits exactly, and the base is smaller than the stage so
        // that a pasted part can be found on it.
        setLibrary(p, {{"c_a_j", plain(640, 360, kRed)},
                       {"c_b_j", plain(1280, 720, kBlue)},
                       {"c_base_p", plain(400, 300, 0xFF00FF00)},
                       {"c_part_p", partPicture()}});
        // Each row leads from a file name to a class of the library. The part's row also names its
        // base picture and the place, 201 and 101, where it is pasted.
        p.m_pQvn->m_pCatalogue = std::make_shared<ZmCatalogue>(ZmCatalogue::parse(
            "a.jpg##c_a_j\nb.jpg##c_b_j\nbase.png##c_base_p\npart.png##c_part_p##base.png##201##101\n"));
        jump("s", 0);
        return p;
    }

    // 20 x 20: the left half transparent, the right half blue.
    static stage::Picture partPicture() {
        stage::Picture part = plain(20, 20, 0);
        part.fillRect({10, 0, 10, 20}, kBlue);
        return part;
    }

    // Sets a transition up from one instruction and stores it where the executor would.
    std::shared_ptr<ZmBackSlot> setUp(const std::string& instruction) {
        // A pugixml node is only a handle into its document, so the parsed documents are kept for
        // as long as the fixture lives.
        docs.push_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(docs.back()->load_string(instruction.c_str()));
        auto record = player().QV_Inst_XML_Back(ZmInstNode::of(docs.back()->first_child()));
        // An instruction that yields no record leaves the layer as it was.
        if (record) {
            if (player().m_pLayer.size() <= 10) player().m_pLayer.resize(11);
            player().m_pLayer[10] = record;
        }
        return record;
    }

    // The renderer's pass at ms after the record's start.
    void renderAt(const ZmBackSlot& record, int64_t ms) {
        // Sets the player's clock directly, so a test can go to any moment of a transition without
        // running the frames before it.
        player().m_dNowTime = record.iStartTime + ms;
        player().QV_Render_XML();
    }

    // The stage with everything but the two background slots hidden (the installer's dialogs, the
    // text box, the menus).
    stage::Picture shot() {
        ZmPlayer& p = player();
        const auto hideOthers = [](stage::Container& parent, const stage::Node* keep1, const stage::Node* keep2) {
            for (const auto& child : parent.children())
                if (child.get() != keep1 && child.get() != keep2) child->setVisible(false);
        };
        // Works from the outside in, keeping at each level only the branch that leads to the two
        // slots. The hidden nodes are not shown again afterwards, so later shots see the same
        // reduced stage.
        hideOthers(harness.root(), entry.get(), nullptr);
        hideOthers(*entry, &p, nullptr);
        hideOthers(p, p.m_pBack_1->MyRoot.get(), p.m_pBack_2->MyRoot.get());
        // The changes become visible in the picture only once a frame has been drawn.
        harness.runFrames(1);
        return harness.picture();
    }

    // The picture in a slot's container, or null when the slot has no container, the container is
    // empty, or its first child is not a bitmap.
    static const stage::Picture* shownPicture(const ZmBackSlot& slot) {
        if (!slot.MyBack || slot.MyBack->numChildren() == 0) return nullptr;
        auto* bitmap = dynamic_cast<stage::Bitmap*>(slot.MyBack->childAt(0));
        return bitmap ? bitmap->picture().get() : nullptr;
    }

    std::vector<std::unique_ptr<pugi::xml_document>> docs;
};

// One 8-bit part of an ARGB colour: shift 16 is red, 8 is green, 0 is blue.
int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST_F(BackgroundTransition, APictureIsStretchedToTheScreenAndReplacesTheSlotsPicture) {
    ZmPlayer& p = startScene();
    ZmBackSlot& lower = *p.m_pBack_1;
    // Cleared first, so that the check below shows the attach call setting it.
    p.m_bGCCheck = false;
    p.m_pUtill->QV_Attach_Background(lower, "obj_a", 0);
    EXPECT_TRUE(p.m_bGCCheck);
    ASSERT_NE(lower.MyBack, nullptr);
    EXPECT_EQ(lower.MyBack->alpha(), 0);
    auto* bitmap = dynamic_cast<stage::Bitmap*>(lower.MyBack->childAt(0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->picture()->width(), 640);
    EXPECT_DOUBLE_EQ(bitmap->width(), 1280);
    EXPECT_DOUBLE_EQ(bitmap->height(), 720);
    // Minus half of the stage size puts the picture's middle on the container's origin, so scaling
    // the container grows it from the centre.
    EXPECT_EQ(bitmap->x(), -640);
    EXPECT_EQ(bitmap->y(), -360);
    EXPECT_TRUE(bitmap->smoothing());

    // Kept to check that the replaced container is detached from the slot.
    const auto first = lower.MyBack;
    p.m_pUtill->QV_Attach_Background(lower, "obj_b", 1);
    ASSERT_EQ(lower.MyRoot->numChildren(), 3);
    // Order from bottom to top: black, picture, mask. The new picture must go back between the
    // other two and not simply on top.
    EXPECT_EQ(lower.MyRoot->childAt(0), lower.MyBlack.get());
    EXPECT_EQ(lower.MyRoot->childAt(1), lower.MyBack.get());
    EXPECT_EQ(lower.MyRoot->childAt(2), lower.MyMask.get());
    EXPECT_NE(lower.MyBack, first);
    EXPECT_EQ(first->parent(), nullptr);

    p.m_pUtill->QV_Attach_Background(lower, "obj_missing", 1);
    ASSERT_NE(lower.MyBack, nullptr);
    EXPECT_EQ(lower.MyBack->numChildren(), 0) << "nothing to show: an empty container";
    EXPECT_EQ(lower.MyRoot->numChildren(), 3);
}

TEST_F(BackgroundTransition, APictureFarLargerThanTheStageIsAveragedDownToIt) {
    ZmPlayer& p = startScene();
    // 2600 x 1460 is just over twice the stage and is reduced to 1280 wide; 2560 x 1440 is exactly
    // twice and stays.
    setLibrary(p, {{"c_a_j", plain(2600, 1460, kRed)}, {"c_b_j", plain(2560, 1440, kBlue)}});
    struct Case {
        const char* object;
        int width;
    };
    for (const Case& c : {Case{"obj_a", 1280}, Case{"obj_b", 2560}}) {
        p.m_pUtill->QV_Attach_Background(*p.m_pBack_1, c.object, 1);
        const stage::Picture* shown = shownPicture(*p.m_pBack_1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width(), c.width) << c.object << ": twice the stage is still drawn as it is";
    }
    // Averaging pixels of one colour gives the same colour, so the middle must still be pure red.
    p.m_pUtill->QV_Attach_Background(*p.m_pBack_1, "obj_a", 1);
    EXPECT_EQ(shownPicture(*p.m_pBack_1)->pixel(640, 360), kRed);
}

TEST_F(BackgroundTransition, APartialPictureIsPastedOnAClearedRectangleOfAFreshBase) {
    struct Case {
        double low;
        int x, y;  // where the partial picture lands
    } const cases[] = {{0, 201, 101}, {1, 100, 50}};
    // With m_iLOW at 1 the place from the catalogue is halved and rounded down: 201 becomes 100
    // and 101 becomes 50.
    ZmPlayer& p = startScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        p.m_iLOW = c.low;
        p.m_pUtill->QV_Attach_Background(*p.m_pBack_1, "obj_p", 1);
        const stage::Picture* shown = shownPicture(*p.m_pBack_1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width(), 400);
        // The part is 20 x 20: 15 to the right falls in its blue half and 5 in its transparent
        // half. One pixel to the left of it, or 20 down, is base again.
        EXPECT_EQ(shown->pixel(c.x + 15, c.y + 5), kBlue);
        EXPECT_EQ(shown->pixel(c.x + 5, c.y + 5), 0u) << "transparent, not the base";
        EXPECT_EQ(shown->pixel(c.x - 1, c.y + 5), 0xFF00FF00u);
        EXPECT_EQ(shown->pixel(c.x + 5, c.y + 20), 0xFF00FF00u);
    }
}

TEST_F(BackgroundTransition, AMaskIsItsRedChannelAsAlphaAtItsOwnSizeDrawnFourTimesAsLarge) {
    ZmPlayer& p = startScene();
    stage::Picture mask = plain(2, 1, 0xFF000000);
    // Red, green and blue differ on purpose: only red, here 255, may become the alpha. The other
    // pixel has red 0 and turns fully transparent.
    mask.fillRect({0, 0, 1, 1}, 0xFFFF8040);
    p.m_pMask[3] = std::make_shared<stage::Picture>(std::move(mask));
    ZmBackSlot& upper = *p.m_pBack_2;
    // Put in the wrong state beforehand, so that the attach call is seen to reset both values.
    upper.MyMask->setVisible(true);
    upper.MyMask->setAlpha(0);

    p.m_pUtill->QV_Attach_Mask(upper, 3);
    EXPECT_FALSE(upper.MyMask->visible());
    EXPECT_EQ(upper.MyMask->alpha(), 1);
    ASSERT_EQ(upper.MyMask->numChildren(), 1);
    auto* bitmap = dynamic_cast<stage::Bitmap*>(upper.MyMask->childAt(0));
    ASSERT_NE(bitmap, nullptr);
    const stage::Picture& converted = *bitmap->picture();
    ASSERT_EQ(converted.width(), 2) << "converted at the mask's own size";
    ASSERT_EQ(converted.height(), 1);
    EXPECT_EQ(converted.pixel(0, 0), 0xFF000000u) << "black, alpha from red only";
    EXPECT_EQ(converted.pixel(1, 0), 0u);
    // Four times 320 x 180, the size of the full masks used below, is 1280 x 720. Without
    // smoothing a mask pixel stays a hard block.
    EXPECT_EQ(bitmap->scaleX(), 4);
    EXPECT_EQ(bitmap->scaleY(), 4);
    EXPECT_FALSE(bitmap->smoothing());
    EXPECT_EQ(bitmap->x(), 0);
    EXPECT_EQ(bitmap->y(), 0);

    // A mask kept as its file converts the same and stays kept as its file.
    const std::vector<uint32_t> expected(converted.pixels().begin(), converted.pixels().end());
    p.m_pMask[3] = std::make_shared<stage::Picture>(*stage::EncodedPixels::decodeParked(stage::encodePng(*p.m_pMask[3])));
    p.m_pUtill->QV_Attach_Mask(upper, 3);
    ASSERT_EQ(upper.MyMask->numChildren(), 1);
    const auto* fromFile = dynamic_cast<stage::Bitmap*>(upper.MyMask->childAt(0));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(std::ranges::equal(fromFile->picture()->pixels(), expected));
    EXPECT_TRUE(p.m_pMask[3]->parked());

    // Numbers that have no mask picture here, among them a negative one and NaN, must empty and
    // hide the mask. NaN needs a test of its own before it is used as an index, since converting
    // it to an integer is undefined.
    for (double missing : {20.0, 0.0, -1.0, 40.0, std::nan("")}) {
        SCOPED_TRACE(missing);
        p.m_pUtill->QV_Attach_Mask(upper, missing);
        EXPECT_EQ(upper.MyMask->numChildren(), 0);
        EXPECT_FALSE(upper.MyMask->visible());
    }
}

TEST_F(BackgroundTransition, TheEffectKindDecidesMaskNumberAndDefaultTime) {
    // With no usable time an entrance takes 1000 ms, a masked one 500, an exit 500, and none takes
    // 0. A negative time counts by its absolute value, and fadeout wins when both attributes are
    // given. With m_iFX at 1 the kinds listed become a plain fade with the fade's default time,
    // except white, which stays.
    struct Case {
        const char* attrs;
        double fx;
        const char* effect;
        double mask;  // NaN: no mask
        int64_t time;
        const char* mode;
    } const cases[] = {
        {R"(fadein="fade")", 0, "fade", NAN, 1000, "in"},
        {R"(fadein="none")", 0, "none", NAN, 0, "in"},
        {R"(fadein="")", 0, "none", NAN, 0, "in"},
        {R"(fadein="white")", 0, "white", NAN, 1000, "in"},
        {R"(fadein="slide")", 0, "slide", NAN, 1000, "in"},
        {R"(fadein="hblind")", 0, "hblind", 3, 500, "in"},
        {R"(fadein="7")", 0, "7", 7, 500, "in"},
        {R"(fadein="flare" time="300")", 0, "flare", 19, 300, "in"},
        {R"(fadeout="fade")", 0, "fade", NAN, 500, "out"},
        {R"(fadein="" fadeout="none")", 0, "none", NAN, 0, "out"},
        {R"(fadeout="vdoor")", 0, "vdoor", 8, 500, "out"},
        {R"(fadein="circle" time="-800")", 0, "circle", 29, 800, "in"},
        {R"(fadein="fade" time="-800")", 0, "fade", NAN, 800, "in"},
        {R"(fadein="fade" time="x")", 0, "fade", NAN, 1000, "in"},
        {R"(fadein="none")", 1, "fade", NAN, 1000, "in"},
        {R"(fadein="hblind")", 1, "fade", NAN, 1000, "in"},
        {R"(fadeout="7")", 1, "fade", NAN, 500, "out"},
        {R"(fadein="white")", 1, "white", NAN, 1000, "in"},
    };
    ZmPlayer& p = startScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        p.m_iFX = c.fx;
        auto record = setUp(std::string("<background name=\"bg\" ") + c.attrs + "/>");
        ASSERT_NE(record, nullptr);
        // An entrance is recorded in the upper slot, an exit in the lower one.
        EXPECT_EQ(record.get(), c.mode == std::string("in") ? p.m_pBack_2.get() : p.m_pBack_1.get());
        EXPECT_EQ(record->strEffect, c.effect);
        EXPECT_EQ(record->strMode, c.mode);
        // NaN is unequal even to itself, so the rows without a mask need their own check.
        if (std::isnan(c.mask))
            EXPECT_TRUE(std::isnan(record->iEffect));
        else
            EXPECT_EQ(record->iEffect, c.mask);
        EXPECT_EQ(record->iActionTime, c.time);
        EXPECT_EQ(record->strNode, "background");
        EXPECT_EQ(record->strObject, "obj_a");
        EXPECT_EQ(record->iStartAction, 1);
        // 100 seconds is past the longest time in the table, so every case ends before the next
        // one is set up.
        renderAt(*record, 100000);
        EXPECT_EQ(record->iStartAction, 0);
    }

    p.m_pBack_2->strEffect = "";
    // An unknown effect gives no record, but its name has already been written to the upper slot
    // by then.
    EXPECT_EQ(setUp(R"(<background name="bg" fadein="reserved"/>)"), nullptr);
    EXPECT_EQ(p.m_pBack_2->strEffect, "reserved");
}

TEST_F(BackgroundTransition, AFadeBlendsThePicturesThroughTheRenderer) {
    ZmPlayer& p = startScene();
    // Takes 0 ms and is over at once, which leaves a finished red picture for the next transition
    // to replace.
    renderAt(*setUp(R"(<background name="bg" fadein="none"/>)"), 0);
    const auto record = setUp(R"(<background name="bg2" fadein="fade" time="1000"/>)");
    EXPECT_EQ(shownPicture(*p.m_pBack_1)->pixel(0, 0), kRed) << "the old picture moved down";

    // The new picture's alpha is the elapsed share of the time. At 250 of 1000 ms blue is 255 *
    // 0.25 = 64 and the red below it 191.
    struct Sample {
        int64_t ms;
        int red, blue;
    } const samples[] = {{0, 255, 0}, {250, 191, 64}, {500, 128, 128}, {1000, 0, 255}, {1200, 0, 255}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.ms);
        renderAt(*record, s.ms);
        const stage::Picture picture = shot();
        // Two points far apart, because the blend must cover the whole stage, including the parts
        // that come from stretching.
        for (auto [x, y] : {std::pair{20, 20}, std::pair{1260, 400}}) {
            const uint32_t shown = picture.pixel(x, y);
            EXPECT_NEAR(channel(shown, 16), s.red, 3);
            EXPECT_NEAR(channel(shown, 0), s.blue, 3);
        }
    }
    EXPECT_EQ(p.m_pBack_1->MyBack, nullptr) << "the end drops the lower picture";
    EXPECT_EQ(record->iStartAction, 0);
}

TEST_F(BackgroundTransition, AWipeUncoversBrightMaskPointsFirst) {
    ZmPlayer& p = startScene();
    stage::Picture mask = plain(320, 180, 0xFF000000);
    // The white half is 160 mask pixels wide, which is 640 on the stage, so x 300 lies under it
    // and x 1000 under the black half.
    mask.fillRect({0, 0, 160, 180}, 0xFFFFFFFF);
    p.m_pMask[1] = std::make_shared<stage::Picture>(std::move(mask));
    renderAt(*setUp(R"(<background name="bg" fadein="none"/>)"), 0);
    const auto record = setUp(R"(<background name="bg2" fadein="hfade" time="1000"/>)");
    ASSERT_EQ(record->iEffect, 1);

    // With t as the elapsed share, a white point is uncovered by 2t and a black one by 2t - 1,
    // both kept within 0 to 1. At 400 ms the left has 0.8 * 255 = 204 and the right nothing; at
    // 750 the left is done and the right at half.
    struct Sample {
        int64_t ms;
        int leftBlue, rightBlue;  // blue of a point under the bright half and under the dark half
    } const samples[] = {{0, 0, 0}, {250, 128, 0}, {400, 205, 0}, {750, 255, 128}, {1000, 255, 255}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.ms);
        renderAt(*record, s.ms);
        const stage::Picture picture = shot();
        const uint32_t left = picture.pixel(300, 300);
        const uint32_t right = picture.pixel(1000, 300);
        EXPECT_NEAR(channel(left, 0), s.leftBlue, 4);
        EXPECT_NEAR(channel(left, 16), 255 - s.leftBlue, 4);
        EXPECT_NEAR(channel(right, 0), s.rightBlue, 4);
    }
    EXPECT_EQ(record->iStartAction, 0);
    // The end takes the mask and the bitmap caching off again, so the finished picture is drawn
    // plainly.
    EXPECT_EQ(p.m_pBack_2->MyBack->mask(), nullptr);
    EXPECT_FALSE(p.m_pBack_2->MyMask->visible());
    EXPECT_FALSE(p.m_pBack_2->MyBack->cacheAsBitmap());
}

TEST_F(BackgroundTransition, AWipeUncoversWholeBlocksOfFourByFourPixels) {
    ZmPlayer& p = startScene();
    stage::Picture mask = plain(320, 180, 0xFF000000);
    // A single mask pixel at (100, 50) covers x 400 to 403 and y 200 to 203 on the stage.
    mask.fillRect({100, 50, 1, 1}, 0xFFFFFFFF);
    p.m_pMask[1] = std::make_shared<stage::Picture>(std::move(mask));
    renderAt(*setUp(R"(<background name="bg" fadein="none"/>)"), 0);
    const auto record = setUp(R"(<background name="bg2" fadein="hfade" time="1000"/>)");
    // Halfway through, white points are fully uncovered and black ones not yet begun, so the block
    // should have sharp edges.
    renderAt(*record, 500);
    const stage::Picture picture = shot();
    // Looks two pixels beyond the block on each side, to catch a smoothed or shifted mask.
    for (int y = 198; y < 206; ++y) {
        for (int x = 398; x < 406; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const bool inside = x >= 400 && x < 404 && y >= 200 && y < 204;
            EXPECT_NEAR(channel(picture.pixel(x, y), 0), inside ? 255 : 0, 4) << "blue only on the block";
        }
    }
}

TEST_F(BackgroundTransition, MotionIsShapedByMoveAndOption) {
    ZmPlayer& p = startScene();
    // The fadein values are where the motion starts; it ends at x 0 and scale 1. A width of 2560
    // is twice the stage, so at 150 of 300 ms the scale is 1.5 and x is 100.
    auto slide = setUp(R"(<background name="bg" fadein="none" time="300"><fadein x="200" width="2560"/></background>)");
    renderAt(*slide, 0);
    EXPECT_EQ(slide->MyBack->alpha(), 1);
    EXPECT_DOUBLE_EQ(slide->MyBack->x(), 200);
    EXPECT_DOUBLE_EQ(slide->MyBack->scaleX(), 2);
    renderAt(*slide, 150);
    EXPECT_DOUBLE_EQ(slide->MyBack->x(), 100);
    EXPECT_DOUBLE_EQ(slide->MyBack->scaleX(), 1.5);
    renderAt(*slide, 300);
    EXPECT_DOUBLE_EQ(slide->MyBack->x(), 0);

    auto halved = setUp(R"(<background name="bg" fadein="none" time="300"><fadein width="3840" height="1440"/></background>)");
    // 3840 / 1280 is 300 percent and 1440 / 720 is 200 percent; with both sizes given here, the
    // stored values are half of these.
    EXPECT_DOUBLE_EQ(halved->ifi_w, 150);
    EXPECT_DOUBLE_EQ(halved->ifi_h, 100);
    renderAt(*halved, 300);

    // The move of 2000 is cut down to the time of 1000, which leaves nothing for the motion
    // itself: x is still 100 at 990 ms and jumps to 0 at the end.
    auto held = setUp(R"(<background name="bg" fadein="none" time="1000" move="2000"><fadein x="100"/></background>)");
    renderAt(*held, 990);
    EXPECT_DOUBLE_EQ(held->MyBack->x(), 100) << "the capped move holds the start until the end";
    EXPECT_EQ(held->iActionMove, 1000);
    renderAt(*held, 1000);
    EXPECT_DOUBLE_EQ(held->MyBack->x(), 0);

    p.m_pMask[1] = std::make_shared<stage::Picture>(plain(320, 180, 0xFFFFFFFF));
    auto over = setUp(R"(<background name="bg2" fadein="hfade" time="1000"><fadein option="over"/></background>)");
    // With the option over, this wipe reaches its end value at half the time, so it runs at 490 ms
    // and is finished at 500, not at 1000.
    renderAt(*over, 490);
    EXPECT_EQ(over->iStartAction, 1);
    renderAt(*over, 500);
    EXPECT_EQ(over->iStartAction, 0) << "an overshooting wipe ends when its motion first reaches the end";
}

TEST_F(BackgroundTransition, TheOldPictureKeepsItsTintBelowThePlainNewOne) {
    ZmPlayer& p = startScene();
    // Colour values of 0 to 255 become multipliers: 128 / 255 is about 0.502 for green and blue.
    renderAt(*setUp(R"(<background name="bg" fadein="none" r="255" g="128" b="128"/>)"), 0);
    EXPECT_NEAR(p.m_pBack_2->MyBack->colorTransform().greenMultiplier, 128.0 / 255, 1e-9);
    setUp(R"(<background name="bg2" fadein="fade"/>)");
    // The tint goes down to the lower slot with its picture, while the new picture starts from
    // multiplier 1.
    EXPECT_NEAR(p.m_pBack_1->MyBack->colorTransform().greenMultiplier, 128.0 / 255, 1e-9);
    EXPECT_EQ(p.m_pBack_2->MyBack->colorTransform().greenMultiplier, 1);
}

TEST_F(BackgroundTransition, CoversOfWhiteExitsAndMaskNumbers21And23) {
    ZmPlayer& p = startScene();
    auto exit = setUp(R"(<background name="bg" fadeout="white" time="0"/>)");
    renderAt(*exit, 0);
    // This name marks the upper slot as holding the white cover. Later set-ups depend on it, as
    // the steps below show.
    EXPECT_EQ(p.m_pBack_2->strObject, "__White__");
    ASSERT_NE(p.m_pBack_2->MyBack, nullptr) << "a white exit ends on the white cover";
    EXPECT_EQ(p.m_pLayer[10], exit);
    // Green tells white apart from the red and blue pictures, which have none.
    EXPECT_EQ(channel(shot().pixel(640, 100), 8), 255);

    // The mark is still set, so this exit does not clear the layer as an ordinary one would.
    auto again = setUp(R"(<background name="bg" fadeout="fade" time="0"/>)");
    renderAt(*again, 0);
    EXPECT_EQ(p.m_pLayer[10], again) << "only an entrance replaces the white mark";
    renderAt(*setUp(R"(<background name="bg2" fadein="none"/>)"), 0);
    EXPECT_EQ(p.m_pBack_2->strObject, "obj_b");
    // The entrance has replaced the mark, so the same kind of exit now empties both slots and the
    // layer.
    auto black = setUp(R"(<background name="bg" fadeout="fade" time="0"/>)");
    renderAt(*black, 0);
    EXPECT_EQ(p.m_pLayer[10], nullptr) << "an exit leaves no background";
    EXPECT_EQ(p.m_pBack_1->MyBack, nullptr);
    EXPECT_EQ(p.m_pBack_2->MyBack, nullptr);

    struct Case {
        const char* attrs;
        // Whether set-up puts something into the lower slot beneath the entering picture. Masks 21
        // and 23 do, with or without a given time; the other masks here do not, even with a
        // negative time.
        bool whiteBelow;
    } const cases[] = {{R"(fadein="21" time="300")", true}, {R"(fadein="23")", true},
                       {R"(fadein="hfade" time="-300")", false}, {R"(fadein="2")", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // Both slots and the mark are cleared first, so that whatever is found in the lower slot
        // comes from this case alone.
        p.m_pUtill->QV_Render_Reset(true, true);
        p.m_pBack_2->strObject = "";
        auto record = setUp(std::string("<background name=\"bg\" ") + c.attrs + "/>");
        EXPECT_EQ(p.m_pBack_1->MyBack != nullptr, c.whiteBelow);
        renderAt(*record, 100000);
    }
}

TEST_F(BackgroundTransition, TheProceedFlagWaitsForTheTransitionUnlessMulti) {
    ZmPlayer& p = startScene(R"(<page id="0"><background name="bg" fadein="fade" time="300"/>
        <background name="bg2" fadein="fade" time="300" multi="1"/><wait/></page>)");
    // The jump has already started the first background: the index points to the second
    // instruction, and the cleared flag holds it back.
    EXPECT_EQ(p.m_iInst, 1);
    EXPECT_FALSE(p.m_bMulti);
    ASSERT_EQ(p.m_pLayer[10], p.m_pBack_2);
    step(2);
    EXPECT_EQ(p.m_iInst, 1) << "the executor starts nothing while the flag is clear";
    // Only the renderer's last pass sets the flag again, so the executor needs a further step
    // before the second background starts.
    renderAt(*p.m_pBack_2, 300);
    EXPECT_TRUE(p.m_bMulti) << "the end of a transition sets the flag";
    step();
    EXPECT_EQ(p.m_iInst, 2);
    EXPECT_TRUE(p.m_bMulti) << "multi goes on at once";
    // The second instruction is stored one layer higher, but its record is the same upper slot
    // object, which now names obj_b.
    EXPECT_EQ(p.m_pLayer[11], p.m_pBack_2);
    EXPECT_EQ(p.m_pBack_2->strObject, "obj_b");
}

TEST_F(BackgroundTransition, TheFullScreenBlackFollowsThePercentage) {
    ZmPlayer& p = startScene();
    // The percentage is divided by 100 and capped at 1, so 150 gives the same as 100. The cover
    // stays visible even at 0, where only its alpha hides it.
    for (auto [percent, alpha] : {std::pair{0.0, 0.0}, {37.0, 0.37}, {100.0, 1.0}, {150.0, 1.0}}) {
        p.QV_Effect_Back_Full(percent, 0);
        EXPECT_DOUBLE_EQ(p.m_pFullBack->alpha(), alpha);
        EXPECT_TRUE(p.m_pFullBack->visible());
    }
}

}  // namespace
