#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "stage/display/Button.h"
#include "stage/display/TextField.h"
#include "stage/render/PixelTransfer.h"

namespace stage::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

using RenderComposite = RenderTest;

TEST_F(RenderComposite, PlacesPicturesByPositionMirrorAndRotation) {
    auto plain = redBlue();
    plain->setPosition(10, 10);
    auto mirrored = redBlue();
    mirrored->setPosition(70, 10);
    mirrored->setScaleX(-1);
    auto turned = redBlue();
    turned->setPosition(50, 50);
    turned->setRotation(90);
    for (auto& b : {plain, mirrored, turned}) root_->addChild(b);
    Picture out = frame();
    struct Probe {
        int x, y;
        uint32_t argb;
    } probes[] = {{12, 15, kRed}, {25, 15, kBlue}, {35, 15, kBlack},  // as is
                  {65, 15, kRed}, {55, 15, kBlue}, {75, 15, kBlack},  // mirrored to the left of x 70
                  {45, 55, kRed}, {45, 65, kBlue},  {55, 55, kBlack}};  // turned a quarter clockwise
    for (const Probe& p : probes) EXPECT_PIXEL_NEAR(out, p.x, p.y, p.argb, 0);
}

TEST_F(RenderComposite, AlphaAboveOneIsOpaqueAndBelowBlends) {
    auto over = solid(10, 10, 0xFFFFFFFF);
    over->setAlpha(3);
    auto half = solid(10, 10, 0xFFFFFFFF);
    half->setPosition(20, 0);
    half->setAlpha(0.5);
    root_->addChild(over);
    root_->addChild(half);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 5, 5, 0xFFFFFFFF, 0);
    EXPECT_PIXEL_NEAR(out, 25, 5, 0xFF808080, 1);
}

TEST_F(RenderComposite, ColourTransformsApplyToStraightColour) {
    struct Case {
        const char* what;
        uint32_t source;  // premultiplied
        ColorTransform transform;
        uint32_t expected;  // over opaque black
    } cases[] = {
        {"red halved", 0xFFFFFFFF, {.redMultiplier = 0.5}, 0xFF80FFFF},
        {"offsets added and clamped", 0xFF808080, {.redOffset = 200, .blueOffset = -200}, 0xFFFF8000},
        {"alpha offset shows a transparent picture", 0x00000000, {.redOffset = 255, .alphaOffset = 255}, kRed},
        {"alpha offset fades an opaque one", 0xFFFFFFFF, {.alphaOffset = -128}, 0xFF7F7F7F},
        {"half-covered colour is unpremultiplied first", 0x80800000, {.alphaMultiplier = 2}, kRed},
    };
    int x = 0;
    for (const Case& c : cases) {
        auto b = solid(10, 10, c.source);
        b->setX(x);
        b->setColorTransform(c.transform);
        root_->addChild(b);
        x += 12;
    }
    Picture out = frame();
    x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_PIXEL_NEAR(out, x + 5, 5, c.expected, 2);
        x += 12;
    }
}

TEST_F(RenderComposite, BlendModesOverGrey) {
    struct Case {
        BlendMode mode;
        uint32_t source;
        uint32_t expected;  // over 0xFF808080
    } cases[] = {
        {BlendMode::Normal, 0xFFFF0000, 0xFFFF0000},   {BlendMode::Add, 0xFFFF4000, 0xFFFFC080},
        {BlendMode::Multiply, 0xFFFF0000, 0xFF800000}, {BlendMode::Screen, 0xFFFF0000, 0xFFFF8080},
        {BlendMode::Lighten, 0xFFFF0000, 0xFFFF8080},  {BlendMode::Darken, 0xFFFF0000, 0xFF800000},
        {BlendMode::Subtract, 0xFF40FF00, 0xFF400080}, {BlendMode::Difference, 0xFFFF0000, 0xFF7F8080},
        // Transparent source pixels leave the destination alone in every mode.
        {BlendMode::Darken, 0x00000000, 0xFF808080},   {BlendMode::Multiply, 0x00000000, 0xFF808080},
        {BlendMode::Difference, 0x00000000, 0xFF808080},
    };
    root_->addChild(solid(kSize, kSize, 0xFF808080));
    int x = 0;
    for (const Case& c : cases) {
        auto b = solid(8, 8, c.source);
        b->setX(x);
        b->setBlendMode(c.mode);
        root_->addChild(b);
        x += 9;
    }
    Picture out = frame();
    x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_PIXEL_NEAR(out, x + 4, 4, c.expected, 2);
        x += 9;
    }
}

TEST_F(RenderComposite, ContainerAlphaAppliesToTheGroupNotEachChild) {
    auto group = std::make_shared<Container>();
    auto a = solid(30, 30, kRed);
    auto b = solid(30, 30, kRed);
    b->setPosition(15, 15);
    group->addChild(a);
    group->addChild(b);
    group->setAlpha(0.5);
    root_->addChild(group);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 5, 5, 0xFF800000, 1);    // one child
    EXPECT_PIXEL_NEAR(out, 20, 20, 0xFF800000, 1);  // both: still half, not three quarters
}

TEST_F(RenderComposite, ColourTransformOnASingleChildContainerPassesDown) {
    auto group = std::make_shared<Container>();
    group->addChild(solid(10, 10, 0xFFFFFFFF));
    group->setColorTransform({.greenMultiplier = 0, .blueMultiplier = 0});
    group->setAlpha(0.5);
    root_->addChild(group);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 5, 5, 0xFF800000, 1);
}

TEST_F(RenderComposite, NonNormalBlendOfAContainerBlendsTheGroup) {
    root_->addChild(solid(kSize, kSize, 0xFF808080));
    auto group = std::make_shared<Container>();
    auto a = solid(20, 20, 0xFF400000);
    auto b = solid(20, 20, 0xFF400000);
    b->setX(10);
    group->addChild(a);
    group->addChild(b);
    group->setBlendMode(BlendMode::Add);
    root_->addChild(group);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 15, 5, 0xFFC08080, 2);  // the overlap is added once
}

TEST_F(RenderComposite, LowQualitySamplesNearestAndBestOrSmoothingBilinear) {
    auto pic = std::make_shared<Picture>(*Picture::create(2, 1, kBlack));
    pic->setPixel(1, 0, 0xFFFFFFFF);
    auto stretched = std::make_shared<Bitmap>(pic);
    stretched->setScaleX(20);
    stretched->setScaleY(10);
    root_->addChild(stretched);
    auto gray = [](const Picture& p, int x) { return channels(p.pixel(x, 5)).r; };

    Picture nearest = frame();
    EXPECT_EQ(gray(nearest, 17), 0);
    EXPECT_EQ(gray(nearest, 22), 255);

    renderer_->setQuality(RenderQuality::Best);
    Picture best = frame();
    EXPECT_GT(gray(best, 17), 40);
    EXPECT_LT(gray(best, 22), 215);

    renderer_->setQuality(RenderQuality::Low);
    stretched->setSmoothing(true);
    Picture smoothed = frame();
    EXPECT_EQ(gray(smoothed, 17), gray(best, 17));
}

// White 30-pixel text in a 90 × 50 box at (5, 20).
std::shared_ptr<TextField> whiteText(const char* words) {
    auto text = std::make_shared<TextField>();
    TextFormat format = text->defaultFormat();
    format.size = 30;
    format.color = 0xFFFFFF;
    text->setDefaultFormat(format);
    text->setWidth(90);
    text->setHeight(50);
    text->setText(words);
    text->setPosition(5, 20);
    return text;
}

// Drawn text keeps its raster in the texture only; new text is drawn afresh, as a first frame of
// it would show.
TEST_F(RenderComposite, TextWhoseRasterIsInItsTextureRedrawsAsNew) {
    auto text = whiteText("MW");
    root_->addChild(text);
    frame();
    EXPECT_TRUE(text->contentPicture()->parked());
    text->setText("WM");
    Picture changed = frame();

    root_ = std::make_shared<Container>();
    root_->addChild(whiteText("WM"));
    renderer_->invalidateAll();
    EXPECT_TRUE(std::ranges::equal(changed.pixels(), frame().pixels()));
}

TEST_F(RenderComposite, GlowSurroundsTextOnlyWhenFiltered) {
    auto text = whiteText("MW");
    root_->addChild(text);
    auto greenish = [](const Picture& p) {
        int n = 0;
        for (uint32_t px : p.pixels()) {
            Rgba c = channels(px);
            if (c.g > c.r + 40) ++n;
        }
        return n;
    };
    Picture plain = frame();
    ASSERT_EQ(greenish(plain), 0);
    text->setFilters({GlowFilter{.color = 0x00FF00, .alpha = 1, .blurX = 6, .blurY = 6, .strength = 2}});
    Picture glowing = frame();
    EXPECT_GT(greenish(glowing), 100);
    // The glyphs themselves stay white where they were.
    for (int i = 0; i < kSize * kSize; ++i) {
        if (plain.pixels()[i] == 0xFFFFFFFF) {
            EXPECT_GE(channels(glowing.pixels()[i]).r, 250);
        }
    }
}

TEST_F(RenderComposite, GlowOnAContainerGoesAroundTheGroup) {
    auto group = std::make_shared<Container>();
    group->addChild(solid(10, 10, 0xFFFFFFFF));
    group->setPosition(40, 40);
    group->setFilters({GlowFilter{.color = 0x00FF00, .alpha = 1, .blurX = 4, .blurY = 4, .strength = 4}});
    root_->addChild(group);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 45, 45, 0xFFFFFFFF, 0);
    Rgba beside = channels(out.pixel(38, 45));
    EXPECT_GT(beside.g, 100);
    EXPECT_EQ(beside.r, 0);
    EXPECT_PIXEL_NEAR(out, 30, 45, kBlack, 0);
}

// Layers on the same quad are composited in one pass; the result is that of drawing them in turn,
// also when a draw that cannot join them comes in between.
TEST_F(RenderComposite, StackedLayersOnOneQuadBlendAsIfDrawnInTurn) {
    struct Layer {
        uint32_t argb;
        double alpha;
        ColorTransform color;
    } layers[] = {{kRed, 0.5, {}},
                  {0xFF00FF00, 0.5, {}},
                  {0xFF0000FF, 0.6, {}},
                  {0xFFFFFFFF, 0.5, {.redMultiplier = 0.5}},  // a full colour transform: drawn alone
                  {0xFF808080, 0.25, {}},
                  {0xFFFFFF00, 0.75, {}}};
    double r = 0, g = 0, b = 0;
    for (const Layer& l : layers) {
        auto layer = solid(kSize, kSize, l.argb);
        layer->setAlpha(l.alpha);
        layer->setColorTransform(l.color);
        root_->addChild(layer);
        Rgba c = channels(l.argb);
        r = c.r * l.color.redMultiplier * l.alpha + r * (1 - l.alpha);
        g = c.g * l.alpha + g * (1 - l.alpha);
        b = c.b * l.alpha + b * (1 - l.alpha);
    }
    Picture out = frame();
    auto level = [](double v) { return static_cast<uint32_t>(std::lround(v)); };
    EXPECT_PIXEL_NEAR(out, 50, 50, 0xFF000000 | level(r) << 16 | level(g) << 8 | level(b), 2);
}

// A smoothed picture laid texel for pixel shows its own texels (and is sampled the cheap way); off
// the pixel grid it still blends neighbours.
TEST_F(RenderComposite, SmoothedPicturesOnWholePixelsShowTheirOwnTexels) {
    auto pic = std::make_shared<Picture>(*Picture::create(40, 30, 0));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint32_t v = static_cast<uint32_t>((x * 97 + y * 61) % 256);
            pic->setPixel(x, y, 0xFF000000 | v << 16 | (255 - v) << 8 | (v * 3 % 256));
        }
    }
    struct Case {
        double x, y;
        bool exact;
    } cases[] = {{0, 0, true}, {13, -4, true}, {13.5, 20, false}};
    for (RenderQuality quality : {RenderQuality::Low, RenderQuality::Best}) {
        renderer_->setQuality(quality);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " best " << (quality == RenderQuality::Best));
            root_ = std::make_shared<Container>();
            auto bitmap = std::make_shared<Bitmap>(pic);
            bitmap->setSmoothing(true);
            bitmap->setPosition(c.x, c.y);
            root_->addChild(bitmap);
            renderer_->invalidateAll();
            Picture out = frame();
            int differing = 0;
            for (int y = 5; y < 25; ++y) {
                for (int x = 5; x < 35; ++x) {
                    const int sx = static_cast<int>(std::floor(x - c.x)), sy = static_cast<int>(std::floor(y - c.y));
                    if (sx < 0 || sy < 0 || sx >= 40 || sy >= 30) continue;
                    differing += out.pixel(x, y) != pic->pixel(sx, sy);
                }
            }
            if (c.exact) EXPECT_EQ(differing, 0);
            else EXPECT_GT(differing, 100);
        }
    }
}

// A click catcher over the whole stage: its hit area takes the taps and is never drawn or rasterised.
TEST_F(RenderComposite, AButtonsHitAreaIsNeitherDrawnNorRasterised) {
    root_->addChild(solid(kSize, kSize, kBlue));
    auto area = std::make_shared<Shape>();
    area->addEllipse({0, 0, kSize, kSize}, solidPaint(kRed));
    auto catcher = std::make_shared<Button>();
    catcher->setUpState(std::make_shared<Container>());
    catcher->setHitState(area);
    root_->addChild(catcher);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 50, 50, kBlue, 0);
    EXPECT_EQ(area->rasterBytes(), 0u);
    EXPECT_EQ(root_->hitTest({50, 50}), catcher.get());
}

// A background crossfade as the player builds it (the black cover, the old picture and the new one
// fading in, each in its own holder) draws in one pass and blends as the pictures would in turn.
TEST_F(RenderComposite, ACrossfadeOverTheBlackCoverDrawsInOnePass) {
    const auto holding = [](NodePtr node, double alpha) {
        auto holder = std::make_shared<Container>();
        holder->setPosition(kSize / 2.0, kSize / 2.0);
        node->setPosition(-kSize / 2.0, -kSize / 2.0);
        holder->addChild(std::move(node));
        holder->setAlpha(alpha);
        return holder;
    };
    auto older = solid(kSize, kSize, 0xFFC08040);
    auto newer = solid(kSize, kSize, 0xFF2080F0);
    older->setSmoothing(true);
    newer->setSmoothing(true);
    root_->addChild(holding(rectShape({0, 0, kSize, kSize}, kBlack), 1));
    root_->addChild(holding(older, 0.5));
    auto fading = holding(newer, 0.1);
    root_->addChild(fading);
    frame();  // uploads the pictures
    fading->setAlpha(0.25);
    Picture out = frame();
    EXPECT_EQ(renderer_->lastDraws(), 1);
    // 0.25 new over (0.5 old over black)
    EXPECT_PIXEL_NEAR(out, 50, 50, 0xFF000000 | (0x20 / 4 + 0xC0 * 3 / 8) << 16 | (0x80 / 4 + 0x80 * 3 / 8) << 8 |
                                       (0xF0 / 4 + 0x40 * 3 / 8),
                      2);
}

// An opaque picture over the whole redrawn area hides what is under it, and only then.
TEST_F(RenderComposite, OnlyAnOpaquePictureOverTheWholeAreaHidesWhatIsUnder) {
    struct Case {
        const char* what;
        double x;
        double alpha;
        bool holed;  // one transparent pixel at (50, 50)
        uint32_t at0, at50;
    } cases[] = {
        {"covers", 0, 1, false, kBlue, kBlue},
        {"shifted by a pixel", 1, 1, false, kRed, kBlue},
        {"not quite opaque", 0, 0.999, false, kBlue, kBlue},
        {"with a hole", 0, 1, true, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root_ = std::make_shared<Container>();
        root_->addChild(solid(kSize, kSize, kRed));
        auto cover = solid(kSize, kSize, kBlue);
        if (c.holed) cover->picture()->setPixel(50, 50, 0);
        cover->setX(c.x);
        cover->setAlpha(c.alpha);
        root_->addChild(cover);
        renderer_->invalidateAll();
        Picture out = frame();
        EXPECT_PIXEL_NEAR(out, 0, 10, c.at0, 1);
        EXPECT_PIXEL_NEAR(out, 50, 50, c.at50, 1);
    }
}

// A picture's clear margins are not shaded: only its texels with alpha are, with the pixels that
// bilinear sampling bleeds them into. The stage is the same as a draw of the whole quad gives (add
// over opaque black blends as normal does, and is drawn whole).
TEST_F(RenderComposite, APicturesClearMarginsAreNotShaded) {
    struct Case {
        const char* what;
        IntRect block;  // the texels with alpha
        double scale;
        bool smooth;
        int64_t shaded;  // beyond the black under it
    } cases[] = {
        {"texel for pixel", {10, 10, 10, 20}, 1, false, 12 * 22},
        {"scaled and smoothed", {10, 10, 10, 20}, 2, true, 24 * 44},
        {"all clear", {}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = std::make_shared<Picture>(*Picture::create(40, 40, 0));
        picture->fillRect(c.block, 0xC0C06000);
        std::vector<Picture> drawn;
        for (BlendMode blend : {BlendMode::Normal, BlendMode::Add}) {
            root_ = std::make_shared<Container>();
            root_->addChild(solid(kSize, kSize, kBlack));
            auto bitmap = std::make_shared<Bitmap>(picture);
            bitmap->setPosition(5, 5);
            bitmap->setScaleX(c.scale);
            bitmap->setScaleY(c.scale);
            bitmap->setSmoothing(c.smooth);
            bitmap->setBlendMode(blend);
            root_->addChild(bitmap);
            renderer_->invalidateAll();
            drawn.push_back(frame());
            if (blend == BlendMode::Normal) EXPECT_EQ(renderer_->lastShaded(), kSize * kSize + c.shaded);
        }
        EXPECT_TRUE(std::ranges::equal(drawn[0].pixels(), drawn[1].pixels()));
    }
}

// A solid rectangle's one texel, stretched and smoothed, is sampled nearest: the stage is the same
// as a uniform two-by-two picture sampled bilinearly gives, over the same picture and in a stack of
// layers alike.
TEST_F(RenderComposite, AStretchedSolidTexelShowsAsSmoothSamplingGivesIt) {
    // Two by two of the very texel the rectangle is drawn with.
    auto uniform = [](uint32_t argb) {
        const uint32_t texel = rectShape({0, 0, 2, 2}, argb)->solidRect()->texel->pixel(0, 0);
        return std::make_shared<Bitmap>(std::make_shared<Picture>(*Picture::create(2, 2, texel)));
    };
    renderer_->setQuality(RenderQuality::Best);
    for (uint32_t argb : {0xB004060Cu, 0xFFC08040u, 0x40FFFFFFu}) {
        SCOPED_TRACE(argb);
        std::vector<Picture> drawn;
        for (bool oneTexel : {true, false}) {
            root_ = std::make_shared<Container>();
            root_->addChild(redBlue());
            for (Point at : {Point{3.25, 1.5}, Point{3.25, 1.5}, Point{40.5, 50.75}}) {
                NodePtr node = oneTexel ? NodePtr(rectShape({0, 0, 2, 2}, argb)) : NodePtr(uniform(argb));
                node->setPosition(at.x, at.y);
                node->setScaleX(30.5);
                node->setScaleY(20.25);
                root_->addChild(node);
            }
            renderer_->invalidateAll();
            drawn.push_back(frame());
        }
        EXPECT_TRUE(std::ranges::equal(drawn[0].pixels(), drawn[1].pixels()));
    }
}

// A program is compiled when a draw first needs it, once.
TEST_F(RenderComposite, CompilesOnlyTheProgramsTheFramesDraw) {
    frame();
    EXPECT_EQ(renderer_->programsCompiled(), 0);
    auto plain = solid(10, 10, kRed);
    root_->addChild(plain);
    frame();
    EXPECT_EQ(renderer_->programsCompiled(), 1);
    auto half = solid(10, 10, kBlue);
    half->setAlpha(0.5);
    root_->addChild(half);
    frame();
    EXPECT_EQ(renderer_->programsCompiled(), 1);
    half->setBlendMode(BlendMode::Multiply);
    frame();
    EXPECT_EQ(renderer_->programsCompiled(), 2);
}

// The window shows the stage upright, copied unscaled (a drawable of the stage's size, drawn as a
// quad before the blit is ready and blitted after) or scaled, and a present of part of the window
// leaves the rest as it was.
TEST(RenderPresent, ShowsTheStageUprightWhetherCopiedOrScaledWithinTheArea) {
    ASSERT_TRUE(sharedContext());
    IntPoint drawable = sharedContext()->drawableSize();
    const IntRect whole{0, 0, drawable.x, drawable.y};
    for (auto [side, blitReady] : {std::pair{drawable.x, false}, {drawable.x, true}, {drawable.x / 2, true}}) {
        SCOPED_TRACE(testing::Message() << side << (blitReady ? " after readyBlit" : ""));
        std::unique_ptr<Renderer> renderer = Renderer::create(side, side);
        ASSERT_TRUE(renderer);
        if (blitReady) renderer->readyBlit(drawable.x, drawable.y);
        auto root = std::make_shared<Container>();
        auto art = std::make_shared<Picture>(*Picture::create(side, side, kBlue));
        art->fillRect({0, 0, side, side / 2}, kRed);
        root->addChild(std::make_shared<Bitmap>(art));
        renderer->renderFrame(*root);
        renderer->present(drawable.x, drawable.y, whole);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Picture shown = readFramebuffer(whole);  // bottom row first
        EXPECT_PIXEL_NEAR(shown, drawable.x / 2, drawable.y - 2, kRed, 0);
        EXPECT_PIXEL_NEAR(shown, drawable.x / 2, 1, kBlue, 0);

        root->addChild(std::make_shared<Bitmap>(std::make_shared<Picture>(*Picture::create(side, side, kGreen))));
        renderer->renderFrame(*root);
        renderer->present(drawable.x, drawable.y, IntRect{0, 0, drawable.x / 4, drawable.y});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shown = readFramebuffer(whole);
        EXPECT_PIXEL_NEAR(shown, drawable.x / 4 - 1, drawable.y - 2, kGreen, 0);
        EXPECT_PIXEL_NEAR(shown, drawable.x / 4 - 1, 1, kGreen, 0);
        EXPECT_PIXEL_NEAR(shown, drawable.x / 4, drawable.y - 2, kRed, 0);  // outside the area
        EXPECT_PIXEL_NEAR(shown, drawable.x - 1, 1, kBlue, 0);  // outside the area
    }
}

}  // namespace
}  // namespace stage::test
