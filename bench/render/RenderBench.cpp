// Each case reports the median frame time and its ratio to the copy bound: the time memcpy takes
// for the same number of full 1280x720 ARGB frames, measured in the same run. A frame is timed to
// glFinish, so the software rasteriser's threads have finished it.
//
// Run briefly with --benchmark_min_time=0.05 (CI); the targets on llvmpipe are in the report.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "stage/display/Bitmap.h"
#include "stage/display/Container.h"
#include "stage/display/Shape.h"
#include "stage/display/SpriteBatch.h"
#include "stage/display/Stage.h"
#include "stage/display/TextField.h"
#include "stage/render/GlContext.h"
#include "stage/render/Renderer.h"

namespace stage {
namespace {

constexpr int kW = Stage::kWidth;
constexpr int kH = Stage::kHeight;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds to copy `frames` distinct full stage frames into one, the median of many runs.
double copyBound(int frames) {
    static std::map<int, double> known;
    if (auto it = known.find(frames); it != known.end()) return it->second;
    size_t size = static_cast<size_t>(kW) * kH;
    std::vector<std::vector<uint32_t>> sources(static_cast<size_t>(frames), std::vector<uint32_t>(size, 0xFF336699u));
    std::vector<uint32_t> dst(size);
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        auto t0 = Clock::now();
        for (const std::vector<uint32_t>& src : sources) {
            std::memcpy(dst.data(), src.data(), size * sizeof(uint32_t));
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return known[frames] = median(times);
}

struct Gl {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Renderer> renderer;
};

// Kept until exit and never destroyed: unloading Mesa's driver leaks, which a sanitizer build reports.
Gl& gl() {
    static Gl& g = *[] {
        auto made = std::make_unique<Gl>();
        GlContext::Result r = GlContext::create("bench", kW, kH, false, false);
        if (!r.context) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            std::exit(1);
        }
        made->context = std::move(r.context);
        made->renderer = Renderer::create(kW, kH);
        if (!made->renderer) std::exit(1);
        return made.release();
    }();
    return g;
}

// An opaque picture with some structure, so nothing is trivially uniform.
std::shared_ptr<Picture> scenery(uint32_t seed) {
    auto p = std::make_shared<Picture>(*Picture::create(kW, kH, 0xFF000000));
    std::span<uint32_t> px = p->pixels();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint32_t v = static_cast<uint32_t>(x * 255 / kW) ^ static_cast<uint32_t>(y * 255 / kH) ^ seed;
            px[static_cast<size_t>(y) * kW + x] = 0xFF000000u | (v & 0xFF) << 16 | ((v * 3) & 0xFF) << 8 | ((v * 7) & 0xFF);
        }
    }
    return p;
}

// A character: an opaque ellipse on transparent ground.
std::shared_ptr<Picture> figure(int w, int h, uint32_t argb) {
    auto p = std::make_shared<Picture>(*Picture::create(w, h, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy <= 1) p->setPixel(x, y, argb);
        }
    }
    return p;
}

// Greyscale ramp in alpha: the wipe mask.
std::shared_ptr<Picture> wipeMask() {
    auto p = std::make_shared<Picture>(*Picture::create(kW, kH, 0));
    for (int x = 0; x < kW; ++x) {
        uint32_t a = static_cast<uint32_t>(x * 255 / (kW - 1));
        p->fillRect({x, 0, 1, kH}, a << 24 | a << 16 | a << 8 | a);
    }
    return p;
}

// Times frames of `change` + render + finish; reports the median and its ratio to `frames` copies.
template <class Change>
void timeFrames(benchmark::State& state, Node& root, int frames, Change change) {
    Renderer& r = *gl().renderer;
    r.invalidateAll();
    r.renderFrame(root);
    glFinish();
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = Clock::now();
        change();
        benchmark::DoNotOptimize(r.renderFrame(root));
        glFinish();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
    }
    double m = median(times);
    state.counters["median_ms"] = m * 1e3;
    state.counters["x_copy"] = m / copyBound(frames);
}

void fiveHalfLayers(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    for (uint32_t i = 0; i < 5; ++i) {
        auto layer = std::make_shared<Bitmap>(scenery(i * 37));
        layer->setAlpha(0.5);
        root->addChild(layer);
    }
    timeFrames(state, *root, 5, [&] { gl().renderer->invalidateAll(); });
}

// Two backgrounds in a wipe, three characters and the text box; `mask` is the wipe's mask.
std::shared_ptr<Container> makeTypicalScene(std::shared_ptr<Bitmap>& mask) {
    auto root = std::make_shared<Container>();
    root->addChild(std::make_shared<Bitmap>(scenery(11)));
    auto entering = std::make_shared<Bitmap>(scenery(99));
    mask = std::make_shared<Bitmap>(wipeMask());
    entering->setMask(mask);
    root->addChild(entering);
    for (int i = 0; i < 3; ++i) {
        auto who = std::make_shared<Bitmap>(figure(400, 640, 0xFF000000u | (0x404040u << i)));
        who->setPosition(60 + i * 420, 80);
        root->addChild(who);
    }
    auto box = std::make_shared<Shape>();
    Paint panel;
    panel.argb = 0xB0000020;
    box->addRect({40, 500, 1200, 200}, panel, 12);
    root->addChild(box);
    auto text = std::make_shared<TextField>();
    TextFormat format = text->defaultFormat();
    format.size = 28;
    format.color = 0xFFFFFF;
    text->setDefaultFormat(format);
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setPosition(70, 520);
    text->setWidth(1140);
    text->setHeight(160);
    text->setText("The rain had not stopped since morning, and the street below shone like a river of glass.");
    text->setFilters({GlowFilter{.color = 0x3060FF, .alpha = 1, .blurX = 4, .blurY = 4, .strength = 2}});
    root->addChild(text);
    return root;
}

// The wipe moves on by one step.
auto wipeStep(Bitmap& mask) {
    return [&mask, offset = -255.0]() mutable {
        offset = offset >= 255 ? -255 : offset + 4;
        mask.setColorTransform({.alphaOffset = offset});
    };
}

void typicalScene(benchmark::State& state) {
    std::shared_ptr<Bitmap> mask;
    auto root = makeTypicalScene(mask);
    // Two backgrounds and the mask are full frames; characters and the text box come on top.
    timeFrames(state, *root, 3, wipeStep(*mask));
}

// A five-petal flower about 34 px across.
NodePtr petals() {
    auto art = std::make_shared<Container>();
    for (int i = 0; i < 5; ++i) {
        auto petal = std::make_shared<Shape>();
        ShapeItem item;
        item.path = {{PathOp::Kind::MoveTo, {0, 0}},
                     {PathOp::Kind::CurveTo, {-7, -4}, {-8, -13}, {-3, -17}},
                     {PathOp::Kind::LineTo, {0, -14}},
                     {PathOp::Kind::LineTo, {3, -17}},
                     {PathOp::Kind::CurveTo, {8, -13}, {7, -4}, {0, 0}},
                     {PathOp::Kind::Close}};
        Paint pink;
        pink.argb = 0xFFF49BB4;
        item.fill = pink;
        petal->addItem(item);
        petal->setRotation(72.0 * i);
        art->addChild(petal);
    }
    return art;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The typical scene with and without 500 drifting, turning, fading sprites, frame by frame in
// turn, so both medians come from the same run.
void typicalSceneParticles(benchmark::State& state) {
    std::shared_ptr<Bitmap> mask;
    auto root = makeTypicalScene(mask);
    auto batch = std::make_shared<SpriteBatch>(petals());
    constexpr int kSprites = 500;
    for (int i = 0; i < kSprites; ++i)
        batch->addSprite({.x = (i * 37) % kW * 1.0, .y = (i * 53) % kH * 1.0, .scale = 0.5 + (i % 5) * 0.1,
                          .alpha = 0.4 + (i % 6) * 0.1});
    root->addChild(batch);
    auto wipe = wipeStep(*mask);
    Renderer& r = *gl().renderer;
    r.invalidateAll();
    r.renderFrame(*root);
    glFinish();
    std::vector<double> with, without, withCpu, withoutCpu;
    bool shown = false;
    for (auto _ : state) {
        shown = !shown;
        const double cpu0 = processCpuSeconds();
        auto t0 = Clock::now();
        wipe();
        batch->setVisible(shown);
        if (shown) {
            for (Sprite& s : batch->editSprites()) {
                s.x = s.x > kW ? 0 : s.x + 1.3;
                s.y = s.y > kH ? 0 : s.y + 0.4;
                s.rotation += 0.5;
            }
        }
        benchmark::DoNotOptimize(r.renderFrame(*root));
        glFinish();
        double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        (shown ? with : without).push_back(sec);
        (shown ? withCpu : withoutCpu).push_back(processCpuSeconds() - cpu0);
    }
    state.counters["without_ms"] = median(without) * 1e3;
    state.counters["with_ms"] = median(with) * 1e3;
    state.counters["added_ms"] = (median(with) - median(without)) * 1e3;
    // The processor time of every thread (the rasteriser's included), which a busy machine does not
    // inflate the way it does the wall time.
    state.counters["added_cpu_ms"] = (median(withCpu) - median(withoutCpu)) * 1e3;
}

void turnedLayer(benchmark::State& state) {
    bool smooth = state.range(0) != 0;
    gl().renderer->setQuality(smooth ? RenderQuality::Best : RenderQuality::Low);
    auto root = std::make_shared<Container>();
    auto layer = std::make_shared<Bitmap>(scenery(5));
    auto holder = std::make_shared<Container>();
    layer->setPosition(-kW / 2.0, -kH / 2.0);
    holder->addChild(layer);
    holder->setPosition(kW / 2.0, kH / 2.0);
    holder->setScaleX(1.3);
    holder->setScaleY(1.3);
    root->addChild(holder);
    double angle = 0;
    timeFrames(state, *root, 1, [&] { holder->setRotation(angle += 1); });
    gl().renderer->setQuality(RenderQuality::Low);
}

void unchangedFrame(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    for (uint32_t i = 0; i < 5; ++i) root->addChild(std::make_shared<Bitmap>(scenery(i)));
    timeFrames(state, *root, 1, [] {});
}

BENCHMARK(fiveHalfLayers)->Name("five_full_layers_alpha_half")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(typicalScene)->Name("typical_scene_wipe")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(typicalSceneParticles)->Name("typical_scene_500_sprites")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(turnedLayer)->Name("rotated_scaled_layer")->ArgName("bilinear")->Arg(0)->Arg(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(unchangedFrame)->Name("unchanged_frame")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stage

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("copy bound: %.3f ms per 1280x720 ARGB frame\n", stage::copyBound(1) * 1e3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
