/*
 * Runs the makers of the demo's sounds and pictures and checks what they return. Sound leaves a
 * maker as samples with a rate and a channel count, then goes through the MP3 encoder, whose bytes
 * are examined at both ends. Pictures are drawn by name from a book loaded from an XML recipe, so
 * editing the recipes in the demo folder can change the results here. The spoken line also needs a
 * working speech program on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo-make/Art.h"
#include "demo-make/Effects.h"
#include "demo-make/Masks.h"
#include "demo-make/Mp3.h"
#include "demo-make/Music.h"
#include "demo-make/RecipeValues.h"
#include "demo-make/Speech.h"
#include "stage/picture/Codec.h"

namespace demomake {
namespace {

// Ends in a slash because the tests append bare file names.
const std::string kDemo = std::string(ZELMOR_SOURCE_DIR) + "/demo/";

int red(uint32_t argb) { return static_cast<int>(argb >> 16 & 0xFF); }
int green(uint32_t argb) { return static_cast<int>(argb >> 8 & 0xFF); }
int blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

void expectPlainMp3(const std::vector<uint8_t>& mp3, const std::string& what) {
    // Guards the step 128 bytes back from the end below. A failed ASSERT leaves only this helper,
    // and the calling test carries on.
    ASSERT_GE(mp3.size(), 128u) << what;
    EXPECT_EQ(mp3[0], 0xFF) << what;
    EXPECT_EQ(mp3[1], 0xFB) << what;  // MPEG-1 Layer III without CRC
    EXPECT_FALSE(std::equal(mp3.begin(), mp3.begin() + 3, "ID3")) << what;
    // An ID3v1 tag fills the last 128 bytes of a file and opens with these three letters.
    EXPECT_FALSE(std::equal(mp3.end() - 128, mp3.end() - 125, "TAG")) << what;
}

TEST(DemoMake, Mp3sStartWithFrameSyncAndCarryNoId3Tag) {
    for (const char* kind : {"click", "chime", "knock", "whoosh", "pop", "bell"})
        expectPlainMp3(encodeMp3(synthesiseEffect({kind, 0, 1}), 96), kind);
    // MPEG-1 has no 22.05 kHz rate. Encoding at that rate would give MPEG-2 frames, whose second
    // byte isn't 0xFB, so the encoder has to bring the sound to another rate first.
    Audio mono{22050, 1, std::vector<float>(22050, 0.1f)};  // the speech program's rate
    expectPlainMp3(encodeMp3(mono, 64), "22.05 kHz mono");
}

TEST(DemoMake, MusicIsStereoWholeBarsAndUnclipped) {
    const MusicParams params{10, "G", false, 120, "piano", "I IV V I", 4};
    const Audio music = composeMusic(params);
    EXPECT_EQ(music.channels, 2);
    EXPECT_EQ(music.rate, 44100);
    // At 120 beats a minute a beat lasts 0.5 s, so a bar of four takes 2 s, or 88200 frames at
    // 44100 Hz.
    EXPECT_EQ(music.frames(), 5u * 88200u);  // 10 s at 2 s a bar is 5 bars
    // Comparing absolute values finds a negative peak as well. A peak of 0.8 means the mix is
    // scaled to a fixed level below the full 1.0.
    const auto loudest = std::max_element(music.samples.begin(), music.samples.end(),
                                          [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_NEAR(std::abs(*loudest), 0.8f, 1e-4f);
}

TEST(DemoMake, UnknownMusicAndEffectWordsAreRefused) {
    // Each call spoils one word and keeps the others ordinary, so the exception can be put down to
    // that word.
    EXPECT_THROW(composeMusic({10, "H", false, 90, "piano", "I", 1}), std::invalid_argument);
    EXPECT_THROW(composeMusic({10, "C", false, 90, "tuba", "I", 1}), std::invalid_argument);
    EXPECT_THROW(composeMusic({10, "C", false, 90, "piano", "I IX", 1}), std::invalid_argument);
    EXPECT_THROW(synthesiseEffect({"thunder", 0, 1}), std::invalid_argument);
}

TEST(DemoMake, SpeechNamesAMissingProgram) {
    try {
        // The invented program name reaches the error path on machines with or without a speech
        // program. Returning normally counts as a failure.
        speak({"espeak-ng-not-here"}, {"안녕"});
        FAIL() << "no error";
    } catch (const SpeechError& error) {
        EXPECT_NE(std::string(error.what()).find("espeak-ng-not-here is not installed"), std::string::npos);
    }
}

TEST(DemoMake, SpokenKoreanLineEncodesAsMpeg1) {
    const Audio voice = speak({}, {"안녕하세요", "ko", 60, 160});
    // A quarter of the rate is a quarter of a second whatever the rate is: at 22050 Hz the voice
    // needs more than 5512 frames.
    EXPECT_GT(voice.frames(), static_cast<size_t>(voice.rate / 4));
    expectPlainMp3(encodeMp3(voice, 64), "voice");
}

TEST(DemoMake, EveryMaskIsAFullRangeGreyPictureInBothFormats) {
    const MaskBook book = MaskBook::load(kDemo + "masks.xml");
    std::vector<std::string> expected;
    // Pads the number to three digits: 9 gives B009 and 10 gives B010. The order counts too, as
    // the whole list is compared.
    for (int i = 1; i <= 17; ++i) expected.push_back("B0" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    expected.insert(expected.end(), {"W001", "W002"});
    ASSERT_EQ(book.names(), expected);
    for (const std::string& name : book.names()) {
        const stage::Picture mask = book.draw(name);
        EXPECT_EQ(mask.width(), 320) << name;
        EXPECT_EQ(mask.height(), 180) << name;
        // Both start at the opposite end of the range, so the first pixel already sets them.
        int low = 255, high = 0;
        for (const uint32_t p : mask.pixels()) {
            // Asserted rather than expected, so a coloured mask stops at its first bad pixel
            // instead of reporting up to 57600 of them.
            ASSERT_TRUE(red(p) == green(p) && green(p) == blue(p) && p >> 24 == 0xFF) << name;
            low = std::min(low, red(p));
            high = std::max(high, red(p));
        }
        EXPECT_EQ(low, 0) << name;
        EXPECT_EQ(high, 255) << name;
        const std::optional<stage::Picture> jpeg = stage::decodeJpeg(stage::encodeJpeg(mask, 90));
        ASSERT_TRUE(jpeg) << name;
        const uint32_t centre = jpeg->pixel(160, 90);
        // JPEG is lossy and stores colour apart from brightness, so grey may come back with
        // slightly unequal channels.
        EXPECT_LE(std::abs(red(centre) - blue(centre)), 3) << name;
    }
}

TEST(DemoMake, LeftToRightWipeUncoversTheLeftEdgeFirst) {
    const stage::Picture mask = MaskBook::load(kDemo + "masks.xml").draw("B001");
    // The top, middle and bottom rows show that brightness falls from left to right at different
    // heights. Bright pixels are the ones uncovered first.
    for (const int y : {0, 90, 179}) {
        EXPECT_EQ(red(mask.pixel(0, y)), 255);
        EXPECT_EQ(red(mask.pixel(319, y)), 0);
        EXPECT_GT(red(mask.pixel(100, y)), red(mask.pixel(200, y)));
    }
}

TEST(DemoMake, BackgroundsCoverTheStageAndFiguresHaveTransparentSurroundings) {
    const ArtBook book = ArtBook::load(kDemo + "art.xml");
    for (const std::string& name : book.names()) {
        if (!name.starts_with("back_")) continue;
        const stage::Picture back = book.draw(name);
        EXPECT_EQ(back.width(), 1280) << name;
        EXPECT_EQ(back.height(), 720) << name;
    }
    const stage::Picture figure = book.draw("char_g_n_01.png");
    EXPECT_EQ(figure.pixel(5, 5) >> 24, 0u);
    EXPECT_EQ(figure.pixel(300, 220) >> 24, 0xFFu);  // the face
}

TEST(DemoMake, PartialPicturesFitTheirBasesAtTheirOffsets) {
    const ArtBook book = ArtBook::load(kDemo + "art.xml");
    // With no partials the loop below would pass without checking anything.
    ASSERT_FALSE(book.partials().empty());
    for (const Partial& partial : book.partials()) {
        const stage::Picture base = book.draw(partial.base);
        const stage::Picture part = book.draw(partial.name);
        EXPECT_EQ(part.width(), partial.area.width) << partial.name;
        EXPECT_EQ(part.height(), partial.area.height) << partial.name;
        EXPECT_GE(partial.area.x, 0) << partial.name;
        EXPECT_GE(partial.area.y, 0) << partial.name;
        EXPECT_LE(partial.area.right(), base.width()) << partial.name;
        EXPECT_LE(partial.area.bottom(), base.height()) << partial.name;
        // Pixel x, y of the part lies over the base at the area's corner plus x, y. One difference
        // is enough, so both loops stop there.
        bool differs = false;
        for (int y = 0; y < part.height() && !differs; ++y)
            for (int x = 0; x < part.width() && !differs; ++x)
                differs = part.pixel(x, y) != base.pixel(partial.area.x + x, partial.area.y + y);
        EXPECT_TRUE(differs) << partial.name << " shows nothing new";
    }
}

TEST(DemoMake, PartialWhoseChangesSpillOutOfItsAreaIsRefused) {
    const std::string path = ::testing::TempDir() + "demo-make-spill.xml";
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // The smile of b.png alters more of the figure than its 40 by 40 area holds. The area of c.png
    // runs from 580 to 620 in a base 600 wide.
    std::fputs("<art><picture name=\"a.png\" width=\"600\" height=\"720\"><figure/></picture>"
               "<partial name=\"b.png\" base=\"a.png\" x=\"210\" y=\"140\" width=\"40\" height=\"40\" expression=\"smile\"/>"
               "<partial name=\"c.png\" base=\"a.png\" x=\"580\" y=\"140\" width=\"40\" height=\"40\"/></art>",
               out);
    // Closing flushes the buffered text, which has to be on disk before the load below.
    std::fclose(out);
    // Loading accepts this recipe; the errors come only when a picture is drawn.
    const ArtBook book = ArtBook::load(path);
    EXPECT_THROW(book.draw("b.png"), RecipeError);
    EXPECT_THROW(book.draw("c.png"), RecipeError);  // reaches past the base's right edge
    EXPECT_THROW(book.draw("missing.png"), RecipeError);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace demomake
