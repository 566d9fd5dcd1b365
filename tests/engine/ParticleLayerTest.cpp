// The particle layer on its own clock, which the tests move: sprite counts per preset, spawning,
// start delays, drift, the field, life and rebirth, switching off and replacing a preset.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MyParticle.h"
#include "stage/display/Shape.h"
#include "stage/sys/Clock.h"

namespace {

// The clock and the layer move by the same 16 ms, so frames fall on 1000 + 16n and until() may
// pass its moment by up to 15 ms.
constexpr int64_t kFrameMs = 16;

// Each random draw returns r as it stands at that moment, so r has to be set before a preset is
// chosen. The clock starts at 1000, and expected start times carry that offset.
class ParticleLayer : public ::testing::Test {
protected:
    // Type -1 gives a layer that is off and has no sprites. Another call replaces the layer, so a
    // reference from an earlier call must not be used after it.
    MyParticle& make(int type = -1) {
        MyParticle::Platform platform{.clock = &clock,
                                      .random = [this] { return r; },
                                      .makeArt = [this](const std::string& symbol) {
                                          asked.push_back(symbol);
                                          auto art = std::make_shared<stage::Shape>();
                                          art->addRect({-4, -4, 8, 8}, {});
                                          return art;
                                      }};
        layer = std::make_shared<MyParticle>(type, std::move(platform));
        return *layer;
    }
    // The clock moves first because the layer measures its step by the clock, so an update without
    // it would see no time pass.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(kFrameMs);
            layer->update(kFrameMs);
        }
    }
    // Frames until the clock reads at least ms.
    void until(int64_t ms) {
        while (clock.nowMs() < ms) frames(1);
    }
    const stage::Sprite& sprite(size_t i) const { return layer->sprites().at(i); }

    stage::VirtualClock clock{1000};
    double r = 0.5;
    std::vector<std::string> asked;
    std::shared_ptr<MyParticle> layer;
};

TEST_F(ParticleLayer, EachPresetMakesItsSpritesFromItsSymbolWithItsBlend) {
    struct Case {
        int type;
        size_t count;
        const char* symbol;
        stage::BlendMode blend;
    };
    for (const Case& c : {Case{0, 12, "particle_light", stage::BlendMode::Add},
                          Case{1, 24, "particle_snow", stage::BlendMode::Normal},
                          Case{2, 100, "particle_rain", stage::BlendMode::Normal},
                          Case{3, 12, "particle_flower", stage::BlendMode::Normal}}) {
        MyParticle& p = make(c.type);
        EXPECT_EQ(p.sprites().size(), c.count) << c.symbol;
        EXPECT_EQ(p.records().size(), c.count);
        EXPECT_EQ(asked.back(), c.symbol);
        ASSERT_EQ(p.numChildren(), 1) << "one batch for all sprites";
        EXPECT_EQ(p.childAt(0)->blendMode(), c.blend);
        for (const stage::Sprite& s : p.sprites()) EXPECT_FALSE(s.visible);
    }
    MyParticle& off = make();
    EXPECT_EQ(off.numChildren(), 0);
    off.setParticleType(7);
    EXPECT_EQ(off.m_iType, -1) << "not a preset";
}

TEST_F(ParticleLayer, FlowerPetalsWaitTheirStartDelayThenDriftAndFadeInOverAFifthOfTheirLife) {
    MyParticle& p = make();
    p.setParticleType(MyParticle::kFlower);
    // r 0.5: start 2500 ms after 1000, life 6500 ms, at (200, 240), 80 px/s right and 10 px/s down.
    const MyParticle::Record& rec = p.records().front();
    EXPECT_EQ(rec.iStartTime, 3500);
    EXPECT_DOUBLE_EQ(rec.m_iTime, 6500);
    EXPECT_DOUBLE_EQ(sprite(0).x, 200);
    EXPECT_DOUBLE_EQ(sprite(0).y, 240);
    EXPECT_DOUBLE_EQ(sprite(0).scale, 0.75);

    // The last frame here is at 3496, just before the start at 3500; the next one, at 3512, is the
    // first to show the petal.
    until(3490);
    EXPECT_FALSE(sprite(0).visible) << "in its start delay";
    until(3500 + 650);  // p = 0.1
    ASSERT_TRUE(sprite(0).visible);
    // The fade-in fills the first 0.2 of the life, so at p = 0.1 the alpha is half of this 0.75.
    const double startAlpha = (128 + 127 * 0.5) / 255;
    EXPECT_NEAR(sprite(0).alpha, startAlpha * 0.5, 0.02);
    const double drifted = sprite(0).x - 200;
    EXPECT_NEAR(drifted, 80 * 0.65, 2);
    // The petal has been shown from 3512 to 4152, which is 41 frames and 20.5 degrees.
    EXPECT_NEAR(sprite(0).rotation, 0.5 * std::ceil(650.0 / kFrameMs), 0.5 + 1e-9) << "half a degree a frame";

    until(3500 + 6500 * 6 / 10);  // p = 0.6: half way from the start alpha down to 0
    EXPECT_NEAR(sprite(0).alpha, startAlpha * 0.5, 0.02);
    // The life ends at 10000. The frame at 9992 is still inside it and the one at 10008 is the
    // rebirth, so the new start time equals the clock.
    until(10001);
    EXPECT_FALSE(sprite(0).visible) << "reborn at the end of its life";
    EXPECT_DOUBLE_EQ(sprite(0).x, 200);
    EXPECT_EQ(p.records().front().iStartTime, clock.nowMs()) << "a reborn particle starts at once";
    EXPECT_EQ(p.sprites().size(), 12u);
}

TEST_F(ParticleLayer, SpritesOutsideTheFieldAreHiddenButMoveOn) {
    r = 0;  // light: spawn at (200, 40), -40 px/s both ways, no start delay
    MyParticle& p = make(MyParticle::kLight);
    // From y 40 at -40 px/s the sprite passes 0 after one second; at the last frame, 1504 ms on,
    // it is near -20.
    until(1000 + 1500);
    EXPECT_LT(sprite(0).y, 0);
    EXPECT_FALSE(sprite(0).visible);
    const double y = sprite(0).y;
    frames(10);
    EXPECT_LT(sprite(0).y, y);
    EXPECT_EQ(p.sprites().size(), 12u);
}

TEST_F(ParticleLayer, RainSpawnsAboveTheField) {
    // The two draws take the spawn height to both ends of its range.
    for (double draw : {0.0, 0.999}) {
        r = draw;
        MyParticle& p = make(MyParticle::kRain);
        for (const stage::Sprite& s : p.sprites()) {
            EXPECT_GE(s.y, -360);
            EXPECT_LE(s.y, -121);
        }
    }
}

TEST_F(ParticleLayer, ALongFirstStepThrowsParticlesFarOutAndTheyAreRebornAtOnce) {
    r = 0;  // rain, no start delay, 640 px/s down
    MyParticle& p = make();
    // The clock jumps after the layer is made and before the preset is chosen, so the first step
    // covers 100016 ms and throws the drops about 64000 px down.
    clock.advance(100000);
    p.setParticleType(MyParticle::kRain);
    frames(1);
    EXPECT_GT(sprite(0).y, 960) << "the whole time since the layer's clock last moved";
    // The drop's life began only a frame ago, so its place ends it and not its age. The frame of a
    // rebirth does not move it, hence exactly -360.
    frames(1);
    EXPECT_EQ(sprite(0).y, -360) << "reborn, however early its life began";
    EXPECT_EQ(p.records().front().iStartTime, clock.nowMs());
}

TEST_F(ParticleLayer, SwitchingOffFadesTheSpritesOutAndANewPresetReplacesThemAtOnce) {
    MyParticle& p = make(MyParticle::kFlower);
    const auto* batch = p.childAt(0);
    p.setParticleType(MyParticle::kFlower);
    EXPECT_EQ(p.childAt(0), batch) << "the same preset again keeps its sprites";

    p.setParticleType(-1);
    frames(1);
    EXPECT_EQ(p.sprites().size(), 12u);
    EXPECT_LT(sprite(0).alpha, (128 + 127 * 0.5) / 255);
    frames(20);
    EXPECT_EQ(p.numChildren(), 0) << "gone within 21 frames";

    p.setParticleType(MyParticle::kFlower);
    p.setParticleType(-1);
    frames(2);
    // Two frames into the fade the petals are still there; the new preset replaces them without
    // waiting for the end.
    p.setParticleType(MyParticle::kSnow);
    EXPECT_EQ(p.sprites().size(), 24u);
    // Unlike setParticleType(-1), this removes the sprites with no fade.
    p.stopParticle();
    EXPECT_EQ(p.numChildren(), 0);
    EXPECT_EQ(p.m_iType, -1);
}

}  // namespace
