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

}  // namespace
}  // namespace stage::test
