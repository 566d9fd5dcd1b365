/*
 * Fills the stage with flat colours at known places, has the player save a thumbnail, and reads
 * the JPEG back to see which layers were drawn. A colour belongs to one layer, so a single pixel
 * tells what lies on top at that point. Sample points are thumbnail coordinates: the 1280 by 720
 * stage shrinks to 356 by 200, so stage point 640, 360 is found at 178, 100. Whether the text and
 * choice boxes count depends on player state, which a test must set before it captures.
 */
#include <algorithm>
#include <filesystem>
#include <memory>

#include "SceneFixture.h"
#include "file/ZmUI.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Codec.h"

namespace {

constexpr const char* kScript = R"(<qvscript><scene><node name="intro"><inst><page id="0"/></inst></node>
<node name="01"><inst><page id="0"/></inst></node></scene></qvscript>)";

class Capture : public SceneFixture {
protected:
    void SetUp() override {
        ZmPlayer& p = startWith(kScript);
        jump("01", 0);
        // Red background, a green image in the middle, a blue text box and a yellow choice box on
        // their own strips, magenta menu and dialog over all of it.
        p.m_pBack_1->MyRoot->addChild(solid(1280, 720, 0xFFFF0000, -640, -360));
        // Covers 480 to 800 across and 270 to 450 down, so its centre is the stage's centre and
        // the strips at the top and bottom stay clear of it.
        p.m_pView->addChild(solid(320, 180, 0xFF00FF00, 480, 270));
        p.m_pText->MyRoot->addChild(solid(1280, 100, 0xFF0000FF, 0, 600));
        p.m_pText->MyRoot->setVisible(true);
        p.m_pSelect->MyRoot->addChild(solid(1280, 100, 0xFFFFFF00, 0, 0));
        p.m_pSelect->MyRoot->setVisible(true);
        p.m_pSelect->MyBack->setAlpha(1);
        // Lies at 1000 to 1200 across and 300 to 500 down, which takes in thumbnail point 310,
        // 110, about 1115, 396 on the stage.
        p.m_pUI->m_pMenu->addChild(solid(200, 200, 0xFFFF00FF, 1000, 300));
        p.m_pUI->m_pMenu->setVisible(true);
        p.m_pUI->m_pExit->setVisible(true);
    }

    static std::shared_ptr<stage::Bitmap> solid(int w, int h, uint32_t argb, double x, double y) {
        auto bitmap = std::make_shared<stage::Bitmap>(std::make_shared<stage::Picture>(*stage::Picture::create(w, h, argb)));
        bitmap->setPosition(x, y);
        return bitmap;
    }

    std::filesystem::path thumb(int id) { return std::filesystem::path(player().m_pSavPath) / (std::to_string(id) + ".jpg"); }

    stage::Picture capture(int id) {
        // Goes through the real save and the file on disk, so the pixels have been through scaling
        // and JPEG coding as well.
        player().onCapture(id);
        const auto bytes = stage::files::readWhole(thumb(id));
        EXPECT_TRUE(bytes);
        const auto picture = stage::decodeJpeg(*bytes);
        EXPECT_TRUE(picture);
        return *picture;
    }

    // JPEG is lossy, so each channel may be off by up to 24: a red of 231 passes for 255, and 230
    // does not. Alpha is not compared, which lets callers write the expected colour without it.
    static bool near(uint32_t argb, uint32_t expected) {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((argb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - b) > 24) return false;
        }
        return true;
    }
};

TEST_F(Capture, IsABaselineJpegOf356By200) {
    player().onCapture(7);
    const auto bytes = stage::files::readWhole(thumb(7));
    ASSERT_TRUE(bytes);
    // A JPEG marker is 0xFF and a kind byte. Inside the coded image data a 0xFF is followed by a
    // zero byte or a restart marker, so the pixels cannot be taken for a frame header.
    const auto marker = [&](uint8_t kind) {
        const uint8_t pattern[] = {0xFF, kind};
        return std::search(bytes->begin(), bytes->end(), std::begin(pattern), std::end(pattern)) != bytes->end();
    };
    EXPECT_TRUE(marker(0xC0));   // baseline frame
    EXPECT_FALSE(marker(0xC2));  // never progressive
    const auto picture = stage::decodeJpeg(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 356);
    EXPECT_EQ(picture->height(), 200);
}

TEST_F(Capture, DrawsTheScaledSceneLayersWithTheCurrentTextBoxAndAWaitingChoice) {
    ZmPlayer& p = player();
    // The text box counts as current when its iInitAction equals the player's instruction number.
    p.m_pText->iInitAction = static_cast<int64_t>(p.m_iInst);
    p.m_pSelect->iAction = 3;
    stage::Picture shot = capture(7);
    EXPECT_TRUE(near(shot.pixel(20, 100), 0xFF0000));   // background
    EXPECT_TRUE(near(shot.pixel(178, 100), 0x00FF00));  // the image at 640, 360
    EXPECT_TRUE(near(shot.pixel(20, 190), 0x0000FF));   // the current text box
    p.m_pSelect->iAction = 1;
    shot = capture(7);
    EXPECT_TRUE(near(shot.pixel(20, 10), 0xFFFF00));  // the waiting choice box
}

TEST_F(Capture, LeavesOutTheMenuTheDialogAnOlderTextBoxAndAChoiceThatIsNotWaiting) {
    ZmPlayer& p = player();
    // One instruction back makes the box an older one; it is still visible on stage, so only this
    // number keeps it out.
    p.m_pText->iInitAction = static_cast<int64_t>(p.m_iInst) - 1;
    p.m_pSelect->iAction = 3;
    stage::Picture shot = capture(7);
    EXPECT_TRUE(near(shot.pixel(310, 110), 0xFF0000));  // under the menu
    EXPECT_TRUE(near(shot.pixel(250, 100), 0xFF0000));  // under the dialog
    EXPECT_TRUE(near(shot.pixel(20, 190), 0xFF0000));
    EXPECT_TRUE(near(shot.pixel(20, 10), 0xFF0000));
    // Now the choice is waiting, but its backdrop is fully transparent, and that alone must leave
    // it out too.
    p.m_pSelect->iAction = 1;
    p.m_pSelect->MyBack->setAlpha(0);
    shot = capture(7);
    EXPECT_TRUE(near(shot.pixel(20, 10), 0xFF0000));
}

TEST_F(Capture, UncoveredAreasAreBlackAndASecondSaveReplacesTheFile) {
    ZmPlayer& p = player();
    p.m_pBack_1->MyRoot->setVisible(false);
    EXPECT_TRUE(near(capture(7).pixel(20, 100), 0x000000));
    p.m_pBack_1->MyRoot->setVisible(true);
    EXPECT_TRUE(near(capture(7).pixel(20, 100), 0xFF0000));
    const auto files = stage::files::listFolder(p.m_pSavPath);
    // Both captures used id 7 and so the same file name; a second .jpg would mean the save had not
    // replaced the first.
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".jpg"); }), 1);
}

}  // namespace
