#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "stage/display/Clip.h"

namespace stage::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

bool sameRect(const DamageRegion& region, IntRect b) {
    if (region.rects().size() != 1) return false;
    const IntRect a = region.rects().front();
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

using RenderDamage = RenderTest;

TEST_F(RenderDamage, UnchangedFrameDrawsNothing) {
    root_->addChild(solid(10, 10, kWhite));
    EXPECT_TRUE(renderer_->renderFrame(*root_));
    EXPECT_FALSE(renderer_->renderFrame(*root_));
    renderer_->invalidateAll();
    EXPECT_TRUE(renderer_->renderFrame(*root_));
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {0, 0, kSize, kSize}));
}

// Redrawing a small node touches only its old and new area: a picture painted behind the
// renderer's back shows its new pixels only inside that area.
TEST_F(RenderDamage, MovingASmallNodeRedrawsOnlyItsArea) {
    auto background = std::make_shared<Picture>(*Picture::create(kSize, kSize, kBlack));
    root_->addChild(std::make_shared<Bitmap>(background));
    auto dot = solid(10, 10, kRed);
    dot->setPosition(10, 10);
    root_->addChild(dot);
    frame();

    background->fillRect(background->rect(), kWhite);  // not marked: outside the damage it stays black
    dot->setPosition(20, 10);
    Picture out = frame();
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {10, 10, 20, 10}));
    EXPECT_EQ(renderer_->lastShaded(), 20 * 10 + 10 * 10) << "the background within the damage, then the dot";
    EXPECT_PIXEL_NEAR(out, 12, 12, kWhite, 0);  // old place, redrawn with the new background
    EXPECT_PIXEL_NEAR(out, 25, 15, kRed, 0);
    EXPECT_PIXEL_NEAR(out, 50, 50, kBlack, 0);  // untouched
}

// Changes far apart are redrawn as rectangles of their own: what lies between is not redrawn.
TEST_F(RenderDamage, ChangesFarApartRedrawOnlyTheirOwnRectangles) {
    auto background = std::make_shared<Picture>(*Picture::create(kSize, kSize, kBlack));
    root_->addChild(std::make_shared<Bitmap>(background));
    auto first = solid(10, 10, kRed);
    auto second = solid(10, 10, kRed);
    second->setPosition(kSize - 10, kSize - 10);
    root_->addChild(first);
    root_->addChild(second);
    frame();

    background->fillRect(background->rect(), kWhite);  // not marked: shows only where redrawn
    first->setVisible(false);
    second->setVisible(false);
    Picture out = frame();
    EXPECT_EQ(renderer_->lastDamage().rects().size(), 2u);
    EXPECT_PIXEL_NEAR(out, 5, 5, kWhite, 0);
    EXPECT_PIXEL_NEAR(out, kSize - 5, kSize - 5, kWhite, 0);
    EXPECT_PIXEL_NEAR(out, kSize / 2, kSize / 2, kBlack, 0);
}

// A text box uncovers its laid-out text by growing a rectangle mask: each step redraws only the
// pixels the mask shows or hides anew, and the stage stays what a full redraw gives, fractional
// mask edges (drawn offscreen) included.
TEST_F(RenderDamage, ARectangleMaskChangingAloneRedrawsOnlyWhatItUncoversOrCovers) {
    auto panel = solid(kSize, kSize, 0x80336699);
    root_->addChild(solid(kSize, kSize, 0xFF804020));
    root_->addChild(panel);
    auto text = redBlue();
    text->setScaleX(4);
    text->setScaleY(4);  // 80 x 40
    text->setFilters({GlowFilter{}});
    auto area = rectShape({0, 0, 100, 100}, kWhite);
    auto mask = std::make_shared<Container>();  // free, as the text box's masks are
    mask->addChild(area);
    text->setMask(mask);
    root_->addChild(text);
    auto place = [&](double x, double y, double width, double height) {
        mask->setPosition(x, y);
        mask->setScaleX(width / 100);
        mask->setScaleY(height / 100);
    };
    place(0, 0, 10, 20);
    frame();

    struct Step {
        const char* name;
        Rect mask;
        IntRect damage;
    };
    const Step steps[] = {
        {"a glyph more", {0, 0, 16, 20}, {10, 0, 6, 20}},
        {"to a fractional edge", {0, 0, 20.4, 20}, {16, 0, 5, 20}},
        {"on from it", {0, 0, 27.7, 20}, {20, 0, 8, 20}},
        {"back to whole pixels", {0, 0, 30, 20}, {27, 0, 3, 20}},
        {"the next line begins", {0, 20, 4, 20}, {0, 0, 30, 40}},
        {"covered again", {0, 0, 0, 0}, {0, 20, 4, 20}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        place(step.mask.x, step.mask.y, step.mask.width, step.mask.height);
        Picture drawn = frame();
        EXPECT_TRUE(sameRect(renderer_->lastDamage(), step.damage));
        renderer_->invalidateAll();
        Picture whole = frame();
        EXPECT_TRUE(std::ranges::equal(drawn.pixels(), whole.pixels()));
    }

    // A change of the masked node itself still redraws all of it.
    place(0, 0, 30, 20);
    frame();
    place(0, 0, 40, 20);
    text->setAlpha(0.5);
    frame();
    const IntRect redrawn = renderer_->lastDamage().bounds();
    EXPECT_GE(redrawn.width, 80);
    EXPECT_GE(redrawn.height, 40);
}

// A bitmap's clear margins draw nothing: moving one redraws where its texels with alpha were and
// are, a texel more on each side, unless an alpha offset on the way raises the clear ones.
TEST_F(RenderDamage, ABitmapsClearMarginsAreNotRedrawn) {
    root_->addChild(solid(kSize, kSize, 0xFF804020));
    auto picture = std::make_shared<Picture>(*Picture::create(40, 40, 0));
    picture->fillRect({10, 10, 10, 20}, 0xC0C06000);
    auto holder = std::make_shared<Container>();
    auto figure = std::make_shared<Bitmap>(picture);
    holder->addChild(figure);
    root_->addChild(holder);
    frame();
    const auto drawsAsAWhole = [&] {
        Picture drawn = renderer_->readStage();
        renderer_->invalidateAll();
        Picture whole = frame();
        return std::ranges::equal(drawn.pixels(), whole.pixels());
    };

    figure->setPosition(5, 0);
    frame();
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {9, 9, 17, 22}));
    EXPECT_TRUE(drawsAsAWhole());

    ColorTransform raised;
    raised.alphaOffset = 40;
    holder->setColorTransform(raised);
    frame();
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {5, 0, 40, 40}));
    EXPECT_TRUE(drawsAsAWhole());
    figure->setPosition(0, 0);
    frame();
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {0, 0, 45, 40}));
}

TEST_F(RenderDamage, RemovingAChildRedrawsWhereItWas) {
    auto group = std::make_shared<Container>();
    root_->addChild(group);
    auto stays = solid(10, 10, kWhite);
    auto leaves = solid(10, 10, kRed);
    leaves->setPosition(50, 50);
    group->addChild(stays);
    group->addChild(leaves);
    frame();

    group->removeChild(leaves.get());
    Picture out = frame();
    EXPECT_TRUE(sameRect(renderer_->lastDamage(), {50, 50, 10, 10}));
    EXPECT_PIXEL_NEAR(out, 55, 55, kBlack, 0);
    EXPECT_PIXEL_NEAR(out, 5, 5, kWhite, 0);
}

TEST_F(RenderDamage, ReorderingChildrenRedrawsThem) {
    auto under = solid(20, 20, kWhite);
    auto over = solid(20, 20, kRed);
    root_->addChild(under);
    root_->addChild(over);
    Picture before = frame();
    EXPECT_PIXEL_NEAR(before, 5, 5, kRed, 0);
    root_->setChildIndex(over.get(), 0);
    Picture after = frame();
    EXPECT_PIXEL_NEAR(after, 5, 5, kWhite, 0);
}

TEST_F(RenderDamage, ShowingAHiddenSubtreeDrawsItsLatestContent) {
    auto group = std::make_shared<Container>();
    auto shape = rectShape({0, 0, 10, 10}, kWhite);
    group->addChild(shape);
    root_->addChild(group);
    frame();
    group->setVisible(false);
    frame();
    shape->clear();
    shape->addRect({0, 0, 10, 10}, solidPaint(kRed));  // rebuilt while hidden
    frame();
    group->setVisible(true);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 5, 5, kRed, 0);
}

// A pose held over frames draws nothing; a clip advanced while it or its parent is hidden draws
// nothing either and shows its current frame when it is shown again.
TEST_F(RenderDamage, ClipFramesDrawOnlyWhenTheirPoseShows) {
    for (bool hideParent : {false, true}) {
        SCOPED_TRACE(hideParent ? "parent hidden" : "clip hidden");
        root_ = std::make_shared<Container>();
        auto holder = std::make_shared<Container>();
        auto clip = std::make_shared<Clip>();
        clip->setTimeline({{solid(10, 10, kRed), 1, 2}, {solid(10, 10, kWhite), 3, 3}}, 3);
        holder->addChild(clip);
        root_->addChild(holder);
        EXPECT_PIXEL_NEAR(frame(), 5, 5, kRed, 0);
        clip->nextFrame();
        EXPECT_FALSE(renderer_->renderFrame(*root_));

        Node& hidden = hideParent ? static_cast<Node&>(*holder) : *clip;
        hidden.setVisible(false);
        EXPECT_PIXEL_NEAR(frame(), 5, 5, kBlack, 0);
        clip->nextFrame();
        EXPECT_FALSE(renderer_->renderFrame(*root_));
        hidden.setVisible(true);
        EXPECT_PIXEL_NEAR(frame(), 5, 5, kWhite, 0);
    }
}

TEST_F(RenderDamage, CachedContainerMovesWithoutRedrawAndUpdatesWhenAChildChanges) {
    auto group = std::make_shared<Container>();
    auto child = rectShape({0, 0, 10, 10}, kWhite);
    group->addChild(child);
    group->addChild(rectShape({10, 0, 10, 10}, kRed));
    group->setCacheAsBitmap(true);
    root_->addChild(group);
    Picture first = frame();
    EXPECT_PIXEL_NEAR(first, 15, 5, kRed, 0);

    group->setPosition(30, 30);
    Picture moved = frame();
    EXPECT_PIXEL_NEAR(moved, 35, 35, kWhite, 0);
    EXPECT_PIXEL_NEAR(moved, 45, 35, kRed, 0);
    EXPECT_PIXEL_NEAR(moved, 5, 5, kBlack, 0);

    child->setAlpha(0);
    Picture changed = frame();
    EXPECT_PIXEL_NEAR(changed, 35, 35, kBlack, 0);
    EXPECT_PIXEL_NEAR(changed, 45, 35, kRed, 0);
}

// Textures follow picture revisions, so a shape redrawn at the same size in the frame its alpha
// changes still shows its new art, and an alpha change alone keeps the old one.
TEST_F(RenderDamage, ShapeRedrawnInPlaceShowsItsNewArtUnderAnAlphaChange) {
    auto shape = std::make_shared<Shape>();
    shape->addRect({0, 0, 20, 20}, solidPaint(kRed));
    root_->addChild(shape);
    frame();

    shape->clear();
    shape->addRect({0, 0, 20, 20}, solidPaint(kWhite));
    shape->setAlpha(0.5);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 10, 10, 0xFF808080, 1);

    shape->setAlpha(1);
    out = frame();
    EXPECT_PIXEL_NEAR(out, 10, 10, kWhite, 0);
}

TEST_F(RenderDamage, RenderToPictureDrawsASubtreeAndLeavesTheStage) {
    auto group = std::make_shared<Container>();
    group->addChild(solid(kSize, kSize, kWhite));
    auto corner = solid(50, 50, kRed);
    group->addChild(corner);
    root_->addChild(group);
    Picture stageBefore = frame();

    Picture thumb = renderer_->renderToPicture(*group, Matrix::scaling(0.25, 0.25), 25, 25, 0xFF0000FF);
    ASSERT_EQ(thumb.width(), 25);
    EXPECT_PIXEL_NEAR(thumb, 5, 5, kRed, 0);
    EXPECT_PIXEL_NEAR(thumb, 20, 20, kWhite, 0);

    Picture stageAfter = renderer_->readStage();
    EXPECT_TRUE(std::ranges::equal(stageBefore.pixels(), stageAfter.pixels()));
    EXPECT_FALSE(renderer_->renderFrame(*root_));
}

}  // namespace
}  // namespace stage::test
