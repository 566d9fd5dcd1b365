// A bitmap's picture leaves its pixels in its texture once drawn; every reader still gets them.

#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"

namespace stage::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

using RenderParking = RenderTest;

// 3x2 with translucent, clear and opaque pixels, premultiplied.
std::shared_ptr<Picture> mixed() {
    // The filled colour stays in (0, 0)'s neighbours below, so (0, 1) is opaque and can be
    // compared exactly on the stage. The three pixels set here have alpha 0x80, 0 and 1, where any
    // rounding on the way to the texture and back would show most.
    auto p = std::make_shared<Picture>(*Picture::create(3, 2, 0xFF102030));
    p->setPixel(0, 0, 0x80400010);
    p->setPixel(1, 0, 0x00000000);
    p->setPixel(2, 1, 0x01010000);
    return p;
}

std::vector<uint32_t> pixelsOf(const Picture& p) { return {p.pixels().begin(), p.pixels().end()}; }

TEST_F(RenderParking, ABitmapsPictureIsParkedAndReadsBackExactly) {
    auto picture = mixed();
    // Copied out before the first frame, so the comparison does not lean on what the texture gives
    // back.
    const std::vector<uint32_t> before = pixelsOf(*picture);
    const uint64_t revision = picture->revision();
    auto bitmap = std::make_shared<Bitmap>(picture);
    auto shape = rectShape({0, 0, 10, 10}, kRed);
    shape->setPosition(50, 50);
    root_->addChild(bitmap);
    root_->addChild(shape);
    frame();
    // This check has to come before pixelsOf, because reading the pixels takes them back from the
    // texture.
    EXPECT_TRUE(picture->parked());
    EXPECT_FALSE(shape->contentPicture()->parked());  // shapes redraw into theirs
    EXPECT_EQ(pixelsOf(*picture), before);
    // Textures follow revisions, so a read that raised the revision would make the renderer upload
    // the same pixels again.
    EXPECT_EQ(picture->revision(), revision);

    // Taken back, the picture is not uploaded again; the stage still shows it.
    bitmap->setX(1);
    Picture out = frame();
    // With the bitmap at x 1, stage pixel (1, 1) shows the picture's opaque pixel (0, 1).
    EXPECT_PIXEL_NEAR(out, 1, 1, 0xFF102030, 0);
    EXPECT_PIXEL_NEAR(out, 55, 55, kRed, 0);
}

TEST_F(RenderParking, BitmapsSharingAPictureDrawItFromOneTexture) {
    auto picture = std::make_shared<Picture>(*Picture::create(4, 4, kGreen));
    auto first = std::make_shared<Bitmap>(picture);
    root_->addChild(first);
    frame();
    ASSERT_TRUE(picture->parked());
    auto second = std::make_shared<Bitmap>(picture);
    second->setPosition(20, 0);
    root_->addChild(second);
    Picture out = frame();
    EXPECT_TRUE(picture->parked());  // the second did not need the pixels to upload them
    EXPECT_PIXEL_NEAR(out, 1, 1, kGreen, 0);
    EXPECT_PIXEL_NEAR(out, 21, 1, kGreen, 0);
}

// Like the image library's cache: keeps pixels until told where else they are.
struct Forwarding : PixelStore {
    explicit Forwarding(const Picture& p) : kept(p.pixels().begin(), p.pixels().end()) {}
    // Once a target is set, reads go there and the kept pixels are no longer consulted.
    std::vector<uint32_t> read() const override { return to ? to->read() : kept; }
    void forwardTo(const std::shared_ptr<PixelStore>& other) override { to = other; }
    std::shared_ptr<PixelStore> forwarded() const override { return to; }
    std::vector<uint32_t> kept;
    // Null until forwardTo is called; shared ownership keeps the target store alive as long as
    // this one.
    std::shared_ptr<PixelStore> to;
};

TEST_F(RenderParking, CopiesOfAForwardedPictureDrawFromItsTexture) {
    Picture kept = *Picture::create(4, 4, kGreen);
    auto store = std::make_shared<Forwarding>(kept);
    // Parked before any copy is made, so the copies below start from this store. The picture
    // itself is never put on the stage.
    kept.park(store);
    root_->addChild(std::make_shared<Bitmap>(std::make_shared<Picture>(kept)));
    frame();
    ASSERT_TRUE(store->to) << "the first copy's texture now holds the pixels";

    auto second = std::make_shared<Picture>(kept);
    auto bitmap = std::make_shared<Bitmap>(second);
    bitmap->setPosition(20, 0);
    root_->addChild(bitmap);
    Picture out = frame();
    EXPECT_TRUE(second->parked()) << "drawn without taking the pixels back";
    EXPECT_PIXEL_NEAR(out, 21, 1, kGreen, 0);
}

TEST_F(RenderParking, PaintingOnAParkedPictureLeavesItsCopiesAsTheyWere) {
    auto picture = std::make_shared<Picture>(*Picture::create(4, 4, kGreen));
    auto painted = std::make_shared<Bitmap>(picture);
    root_->addChild(painted);
    frame();
    // The copy must be taken while the pixels are in the texture, or the test would not cover a
    // parked source.
    ASSERT_TRUE(picture->parked());
    auto copy = std::make_shared<Picture>(*picture);
    auto kept = std::make_shared<Bitmap>(copy);
    kept->setPosition(20, 0);
    root_->addChild(kept);
    // Paints columns 0 and 1 only. Column 3 must still be green, which shows that the old pixels
    // were brought back before painting, and the copy drawn from x 20 must stay green throughout.
    picture->fillRect({0, 0, 2, 4}, kBlue);
    renderer_->invalidateAll();  // painting on a picture does not mark its bitmaps
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 0, 1, kBlue, 0);
    EXPECT_PIXEL_NEAR(out, 3, 1, kGreen, 0);
    EXPECT_PIXEL_NEAR(out, 20, 1, kGreen, 0);
    EXPECT_EQ(copy->pixel(0, 0), kGreen);
}

TEST_F(RenderParking, PixelsOutliveTheRenderer) {
    auto picture = mixed();
    const std::vector<uint32_t> before = pixelsOf(*picture);
    root_->addChild(std::make_shared<Bitmap>(picture));
    frame();
    ASSERT_TRUE(picture->parked());
    // The picture is still parked when its renderer goes, so the read that follows has to work
    // without it.
    renderer_.reset();
    EXPECT_EQ(pixelsOf(*picture), before);

    // A new renderer uploads them again.
    renderer_ = Renderer::create(kSize, kSize);
    ASSERT_TRUE(renderer_);
    root_ = std::make_shared<Container>();
    root_->addChild(std::make_shared<Bitmap>(picture));
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 0, 1, 0xFF102030, 0);
}

}  // namespace
}  // namespace stage::test
