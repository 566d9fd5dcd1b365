// Sprite batches: many copies of one piece of art drawn in one draw call, looking exactly like the
// same art placed copy by copy, with their blend mode, their damage and the quad path under a mask.

#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "stage/display/SpriteBatch.h"

namespace stage::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// Position, scale, alpha and rotation each leave their default in some sprite; the last two, one
// hidden and one at alpha 0, must leave no trace.
const std::vector<Sprite> kSprites = {
    {.x = 5, .y = 5},
    {.x = 40, .y = 10, .scale = 2, .alpha = 0.5},
    {.x = 60, .y = 60, .rotation = 90},
    {.x = 10, .y = 70, .visible = false},
    {.x = 30, .y = 80, .alpha = 0},
};

std::shared_ptr<SpriteBatch> batchOf(const std::vector<Sprite>& sprites) {
    auto batch = std::make_shared<SpriteBatch>(redBlue());
    for (const Sprite& s : sprites) batch->addSprite(s);
    return batch;
}

// Walks the size of `a`, so `b` must be at least as large. A count says more in a failure than a
// yes or no.
int differingPixels(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

using RenderSpriteBatch = RenderTest;

TEST_F(RenderSpriteBatch, LooksLikeTheArtPlacedCopyByCopy) {
    for (const Sprite& s : kSprites) {
        auto copy = redBlue();
        copy->setPosition(s.x, s.y);
        copy->setScaleX(s.scale);
        copy->setScaleY(s.scale);
        copy->setRotation(s.rotation);
        copy->setAlpha(s.alpha);
        copy->setVisible(s.visible);
        root_->addChild(copy);
    }
    const Picture oneByOne = frame();

    root_->removeAllChildren();
    root_->addChild(batchOf(kSprites));
    renderer_->invalidateAll();
    const Picture batched = frame();
    EXPECT_EQ(differingPixels(batched, oneByOne), 0);
    // Fixed pixels guard against two equally wrong frames. The first sprite's red half spans x 5
    // to 15; the second, doubled in size, is blue from x 60 to 80.
    EXPECT_PIXEL_NEAR(batched, 7, 7, kRed, 0);
    EXPECT_PIXEL_NEAR(batched, 70, 15, 0xFF000080, 1);  // blue at half alpha over black
}

TEST_F(RenderSpriteBatch, AllItsSpritesTakeOneDrawAndMovingThemDamagesWhereTheyWereAndAre) {
    std::vector<Sprite> many;
    for (int i = 0; i < 40; ++i) many.push_back({.x = static_cast<double>(i * 2), .y = static_cast<double>(i)});
    auto batch = batchOf(many);
    root_->addChild(batch);
    // Draws the starting state, so the damage read below belongs to the move alone.
    frame();
    batch->editSprites()[0].x = 70;
    frame();
    EXPECT_EQ(renderer_->lastDraws(), 1);
    const IntRect damage = renderer_->lastDamage().bounds();
    // Sprite 0 is 20 wide and goes from x 0 to x 70, so the damage must reach from 0 to 90; a
    // larger area passes too.
    EXPECT_LE(damage.x, 0);
    EXPECT_GE(damage.right(), 90) << "the sprite's new place";
}

TEST_F(RenderSpriteBatch, AddBlendAddsAndAMaskFallsBackToQuadsThatLookTheSame) {
    auto grey = solid(kSize, kSize, 0xFF404040);
    root_->addChild(grey);
    auto batch = batchOf({{.x = 0, .y = 0}, {.x = 50, .y = 50}});
    batch->setBlendMode(BlendMode::Add);
    root_->addChild(batch);
    Picture added = frame();
    // Red saturates at FF, while green and blue keep the grey's 40.
    EXPECT_PIXEL_NEAR(added, 5, 5, 0xFFFF4040, 1);

    auto shaped = std::make_shared<Shape>();
    // Centred on 100,100 with radius 200, the ellipse covers the whole stage, whose corners are
    // about 141 away, so the mask cuts nothing.
    shaped->addEllipse({-kSize, -kSize, 4 * kSize, 4 * kSize}, solidPaint(0xFFFFFFFF));
    batch->setMask(shaped);
    renderer_->invalidateAll();
    Picture masked = frame();
    // The grey and an unsplit batch would take two draws.
    EXPECT_GT(renderer_->lastDraws(), 2) << "one quad per sprite";
    EXPECT_PIXEL_NEAR(masked, 5, 5, 0xFFFF4040, 1);
    EXPECT_PIXEL_NEAR(masked, 55, 55, 0xFFFF4040, 1);
}

}  // namespace
}  // namespace stage::test
