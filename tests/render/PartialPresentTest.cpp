#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "stage/render/PixelTransfer.h"
#include "stage/render/PresentHistory.h"

namespace stage::test {
namespace {

// A picture whose every pixel differs from its neighbours, so a stale one shows.
std::shared_ptr<Bitmap> noise(int w, int h) {
    auto pic = std::make_shared<Picture>(*Picture::create(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t hash = static_cast<uint32_t>(x * 37 + y * 91) * 2654435761u;
            pic->fillRect({x, y, 1, 1}, 0xFF000000 | hash >> 8);
        }
    }
    return std::make_shared<Bitmap>(pic);
}

int differing(const Picture& a, const Picture& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// Frame after frame, a back buffer that is only refreshed where the history says shows what a whole
// refresh would, unscaled, scaled and with bars.
TEST(RenderPresent, APartlyRefreshedBackBufferAlwaysShowsTheWholeStage) {
    ASSERT_TRUE(sharedContext());
    const IntPoint drawable = sharedContext()->drawableSize();
    const IntRect whole{0, 0, drawable.x, drawable.y};
    const IntPoint stages[] = {{drawable.x, drawable.y}, {drawable.x / 2, drawable.y / 2},
                               {drawable.x, drawable.y / 2}, {drawable.x * 3 / 4, drawable.y * 3 / 4}};
    for (IntPoint stage : stages) {
        SCOPED_TRACE(std::to_string(stage.x) + "x" + std::to_string(stage.y));
        std::unique_ptr<Renderer> renderer = Renderer::create(stage.x, stage.y);
        ASSERT_TRUE(renderer);
        auto root = std::make_shared<Container>();
        root->addChild(noise(stage.x, stage.y));
        auto mover = noise(5, 3);
        auto blinker = solid(4, 4, 0xFFFFFFFF);
        blinker->setPosition(stage.x / 2.0, 2);
        auto corner = solid(3, 3, 0xFF00FF00);
        corner->setPosition(stage.x - 6, stage.y - 6);
        root->addChild(mover);
        root->addChild(blinker);
        root->addChild(corner);
        PresentHistory history(BackBuffer::Kept);
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            mover->setPosition(frame * 3.5, frame * 2.25);
            blinker->setVisible(frame % 3 != 0);
            corner->setVisible(frame % 2 == 0);
            const bool drew = renderer->renderFrame(*root);
            const PresentRegion region =
                history.next(drew ? renderer->lastDamage() : DamageRegion{}, false, drawable, stage, 0);
            renderer->present(drawable.x, drawable.y, region.copy);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            const Picture partly = readFramebuffer(whole);
            renderer->present(drawable.x, drawable.y, whole);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            EXPECT_EQ(differing(partly, readFramebuffer(whole)), 0);
        }
    }
}

// One of every way the compositor draws: a group with alpha, blends that read the destination, a
// picture mask sampled where it is used, a mask drawn offscreen, a scissor mask and a glow, with
// parts that move (to half pixels too), show and hide from frame to frame.
struct Scene {
    std::shared_ptr<Container> root = std::make_shared<Container>();
    std::shared_ptr<Bitmap> mover = noise(7, 5);
    std::shared_ptr<Bitmap> multiply = solid(9, 9, 0xFFFF8040);
    std::shared_ptr<Shape> clip = rectShape({0, 0, 20, 12}, 0xFFFFFFFF);
    std::shared_ptr<Container> glowing = std::make_shared<Container>();

    explicit Scene(IntPoint size) {
        root->addChild(noise(size.x, size.y));
        auto group = std::make_shared<Container>();
        group->addChild(solid(20, 20, 0xFFFF0000));
        auto over = solid(20, 20, 0xFF00FF00);
        over->setPosition(8, 6);
        group->addChild(over);
        group->setAlpha(0.6);
        group->setPosition(3, 30);
        root->addChild(group);
        multiply->setBlendMode(BlendMode::Multiply);
        root->addChild(multiply);
        auto difference = solid(12, 30, 0xFF30C0FF);
        difference->setBlendMode(BlendMode::Difference);
        difference->setPosition(size.x - 14, 3);
        root->addChild(difference);

        auto ramp = std::make_shared<Picture>(*Picture::create(size.x, size.y, 0));
        for (int x = 0; x < size.x; ++x) ramp->fillRect({x, 0, 1, size.y / 2}, static_cast<uint32_t>(x * 4) << 24);
        auto faded = solid(size.x, size.y, 0xFF0000FF);
        faded->setMask(std::make_shared<Bitmap>(ramp));
        root->addChild(faded);

        auto diamond = rectShape({-10, -10, 20, 20}, 0xFFFFFFFF);
        diamond->setPosition(size.x / 2.0, size.y - 15);
        diamond->setRotation(45);
        auto cut = solid(size.x, size.y, 0xFFFFFF00);
        cut->setMask(diamond);
        root->addChild(cut);

        auto clipped = noise(size.x, size.y);
        clipped->setMask(clip);
        root->addChild(clipped);

        glowing->addChild(solid(6, 6, 0xFFFFFFFF));
        glowing->setFilters({GlowFilter{.color = 0x00FF00, .alpha = 1, .blurX = 4, .blurY = 4, .strength = 2}});
        root->addChild(glowing);
        root->addChild(mover);
    }

    void step(int frame) {
        mover->setPosition(frame * 4.5, frame * 3.25);
        multiply->setPosition(30 - frame * 2, 10 + frame * 1.5);
        multiply->setVisible(frame % 3 != 1);
        clip->setPosition(frame * 3, 40 - frame * 2);
        glowing->setPosition(40 - frame * 3, 20 + frame);
    }
};

// Drawn straight into the window's back buffer, the stage reads back as the stage target holds it,
// frame after frame, also right after switching from one to the other.
TEST(RenderPresent, AStageDrawnIntoTheWindowMatchesTheStageTarget) {
    ASSERT_TRUE(sharedContext());
    const IntPoint size = sharedContext()->drawableSize();
    std::unique_ptr<Renderer> target = Renderer::create(size.x, size.y);
    std::unique_ptr<Renderer> window = Renderer::create(size.x, size.y);
    ASSERT_TRUE(target && window);
    window->drawIntoWindow(true);
    ASSERT_TRUE(window->drawsIntoWindow()) << "the driver cannot draw the window as it draws a target";
    Scene inTarget(size), inWindow(size);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 5 || frame == 8) window->drawIntoWindow(frame == 8);
        inTarget.step(frame);
        inWindow.step(frame);
        target->renderFrame(*inTarget.root);
        window->renderFrame(*inWindow.root);
        EXPECT_EQ(window->drawsIntoWindow(), frame < 5 || frame >= 8);
        EXPECT_EQ(differing(window->readStage(), target->readStage()), 0);
    }
}

}  // namespace
}  // namespace stage::test
