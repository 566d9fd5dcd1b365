// Each case reports the median frame time and its ratio to the copy bound: the time memcpy takes
// for the same number of full 1280x720 ARGB frames, measured in the same run, with the draw calls
// of its last frame and the CPU rasters its shapes hold. A frame is timed to glFinish, so the
// software rasteriser's threads have finished it.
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
#include "stage/display/Button.h"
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

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes of CPU rasters the shapes of a tree hold, button states included.
size_t shapeRasterBytes(const Node& n) {
    size_t bytes = 0;
    if (auto* shape = dynamic_cast<const Shape*>(&n)) bytes += shape->heldRasterBytes();
    if (auto* button = dynamic_cast<const Button*>(&n)) {
        for (const NodePtr* state : {&button->upState(), &button->overState(), &button->downState(), &button->hitState()})
            if (*state && (*state)->parent() != &n) bytes += shapeRasterBytes(**state);
    }
    if (auto* c = dynamic_cast<const Container*>(&n)) {
        for (const NodePtr& child : c->children()) bytes += shapeRasterBytes(*child);
    }
    return bytes;
}

// Times frames of `change` + render + finish; reports the median, its ratio to `frames` copies,
// the median processor time of every thread (the rasteriser's included, which a busy machine
// inflates less than the wall time), the draw calls of the last frame and the shapes' raster memory.
template <class Change>
void timeFrames(benchmark::State& state, Node& root, int frames, Change change) {
    Renderer& r = *gl().renderer;
    r.invalidateAll();
    r.renderFrame(root);
    glFinish();
    std::vector<double> times, cpu;
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        auto t0 = Clock::now();
        change();
        benchmark::DoNotOptimize(r.renderFrame(root));
        glFinish();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
        cpu.push_back(processCpuSeconds() - cpu0);
    }
    double m = median(times);
    state.counters["median_ms"] = m * 1e3;
    state.counters["cpu_ms"] = median(cpu) * 1e3;
    state.counters["x_copy"] = m / copyBound(frames);
    state.counters["draws"] = static_cast<double>(r.lastDraws());
    state.counters["raster_KiB"] = static_cast<double>(shapeRasterBytes(root)) / 1024;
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

// A background slot as the player builds one: a root at the stage centre holding an empty cover
// holder, the picture's holder (its alpha is the fade) and the wipe mask's holder.
struct BackSlot {
    std::shared_ptr<Container> root, holder, mask;
};

BackSlot backSlot(Container& stage, NodePtr picture) {
    BackSlot slot{std::make_shared<Container>(), std::make_shared<Container>(), std::make_shared<Container>()};
    slot.root->setPosition(kW / 2.0, kH / 2.0);
    auto cover = std::make_shared<Container>();
    cover->setPosition(-kW / 2.0, -kH / 2.0);
    slot.root->addChild(cover);
    picture->setPosition(-kW / 2.0, -kH / 2.0);
    slot.holder->addChild(std::move(picture));
    slot.root->addChild(slot.holder);
    slot.mask->setPosition(-kW / 2.0, -kH / 2.0);
    slot.mask->setVisible(false);
    slot.root->addChild(slot.mask);
    stage.addChild(slot.root);
    return slot;
}

NodePtr background(uint32_t seed) {
    auto bitmap = std::make_shared<Bitmap>(scenery(seed));
    bitmap->setSmoothing(true);
    return bitmap;
}

std::shared_ptr<Shape> fullStageRect(uint32_t argb) {
    auto shape = std::make_shared<Shape>();
    Paint fill;
    fill.argb = argb;
    shape->addRect({0, 0, kW, kH}, fill);
    return shape;
}

// The upper picture's alpha runs from 0 to 1 and over again.
auto fadeStep(Container& holder) {
    return [&holder, alpha = 0.0]() mutable {
        alpha = alpha >= 1 ? 0 : alpha + 1.0 / 60;
        holder.setAlpha(alpha);
    };
}

void crossfade(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    backSlot(*root, background(11));
    BackSlot upper = backSlot(*root, background(99));
    timeFrames(state, *root, 2, fadeStep(*upper.holder));
}

// The first picture of a scene fades in over the black cover.
void fadeFromBlack(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    backSlot(*root, fullStageRect(0xFF000000));
    BackSlot upper = backSlot(*root, background(99));
    timeFrames(state, *root, 2, fadeStep(*upper.holder));
}

// A wipe as the player runs one: the entering picture cached and masked by a quarter-size mask
// picture drawn four times as large, whose alpha offset moves on each frame.
void quarterMaskWipe(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    backSlot(*root, background(11));
    BackSlot upper = backSlot(*root, background(99));
    Picture ramp = *Picture::create(kW / 4, kH / 4, 0);
    for (int x = 0; x < kW / 4; ++x) {
        uint32_t a = static_cast<uint32_t>(x * 255 / (kW / 4 - 1));
        ramp.fillRect({x, 0, 1, kH / 4}, a << 24 | a << 16 | a << 8 | a);
    }
    auto points = std::make_shared<Bitmap>(std::make_shared<Picture>(std::move(ramp)));
    points->setScaleX(4);
    points->setScaleY(4);
    upper.mask->addChild(points);
    upper.mask->setVisible(true);
    upper.mask->setCacheAsBitmap(true);
    upper.holder->setCacheAsBitmap(true);
    upper.holder->setMask(upper.mask);
    timeFrames(state, *root, 2, [&mask = *upper.mask, offset = -255.0]() mutable {
        offset = offset >= 255 ? -255 : offset + 4;
        mask.setColorTransform({.alphaOffset = offset});
    });
}

// The text box's art: a transparent full-width band that sets its size and a rounded panel.
std::shared_ptr<Shape> textBoxArt() {
    auto box = std::make_shared<Shape>();
    Paint clear;
    clear.argb = 0;
    box->addRect({0, 0, kW, 240}, clear);
    Paint panel{.kind = Paint::Kind::Linear,
                .stops = {{0, 0xD8161C2E}, {1, 0xF0090C15}},
                .from = {0, 14},
                .to = {0, 228}};
    box->addRect({24, 14, 1232, 214}, panel, 18);
    box->setPosition(0, kH - 240);
    return box;
}

// A page waiting for a tap: background, two characters, the text box and its text, the full-stage
// click catcher and the hidden full-stage black, with the next-page cursor bobbing each frame.
void storyScreen(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    backSlot(*root, background(11));
    for (int i = 0; i < 2; ++i) {
        auto who = std::make_shared<Bitmap>(figure(400, 640, 0xFF000000u | (0x406080u << i)));
        who->setPosition(160 + i * 560, 80);
        root->addChild(who);
    }
    root->addChild(textBoxArt());
    auto text = std::make_shared<TextField>();
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setPosition(70, 520);
    text->setWidth(1140);
    text->setHeight(160);
    text->setText("The rain had not stopped since morning, and the street below shone like a river of glass.");
    root->addChild(text);
    auto cursor = std::make_shared<Shape>();
    Paint arrow;
    arrow.argb = 0xFFFFD08A;
    cursor->addItem({{{PathOp::Kind::MoveTo, {0, 0}},
                      {PathOp::Kind::LineTo, {30, 0}},
                      {PathOp::Kind::LineTo, {15, 20}},
                      {PathOp::Kind::Close}},
                     arrow,
                     std::nullopt});
    root->addChild(cursor);
    auto black = fullStageRect(0xFF000000);
    black->setAlpha(0);
    black->setVisible(false);
    root->addChild(black);
    auto catcher = std::make_shared<Button>();
    catcher->setUpState(std::make_shared<Container>());
    catcher->setHitState(fullStageRect(0xFF000000));
    root->addChild(catcher);
    timeFrames(state, *root, 1, [&cursor = *cursor, frame = 0]() mutable {
        frame = (frame + 1) % 30;
        cursor.setPosition(1200, 660 + std::abs(frame - 15) / 3.0);
    });
}

// A notice over the scene, the whole stage redrawn: the full-stage shade under its panel.
void shadeOverScene(benchmark::State& state) {
    auto root = std::make_shared<Container>();
    backSlot(*root, background(11));
    auto notice = std::make_shared<Container>();
    notice->addChild(fullStageRect(0xB004060C));
    auto panel = std::make_shared<Shape>();
    Paint fill;
    fill.argb = 0xF01A2134;
    panel->addRect({200, 120, 880, 480}, fill, 16);
    notice->addChild(panel);
    root->addChild(notice);
    timeFrames(state, *root, 2, [] { gl().renderer->invalidateAll(); });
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
BENCHMARK(crossfade)->Name("crossfade_full_stage")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fadeFromBlack)->Name("fade_from_black_cover")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(quarterMaskWipe)->Name("wipe_quarter_mask")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(storyScreen)->Name("story_screen_cursor")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(shadeOverScene)->Name("shade_over_scene")->UseManualTime()->Unit(benchmark::kMillisecond);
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
