// QV_Set_Ani runs on every issue of an image without a type and again at page entry; QV_Attach_Mask
// runs at the start of every wipe.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "file/ZmBackSlot.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/display/Container.h"
#include "stage/picture/Picture.h"

namespace {

std::shared_ptr<ZmPlayer> playerWith(const std::string& script) {
    auto player = std::make_shared<ZmPlayer>(stage::Folders{"/app", "/store/", "/docs"});
    if (!player->qvscript.load_string(script.c_str())) return nullptr;
    player->m_pUtill->setXML(player->qvscript);
    return player;
}

// An object of three frames whose page count is the benchmark's argument.
void AnimationSetUp(benchmark::State& state) {
    const std::string script = "<qvscript><object><node name=\"o\" play=\"2\" page=\"" +
                               std::to_string(state.range(0)) +
                               "\"><frame load=\"a.png\" delay=\"2\"/><frame load=\"b.png\" delay=\"2\"/>"
                               "<frame load=\"__Empty__\" delay=\"2\"/></node></object></qvscript>";
    const auto player = playerWith(script);
    if (!player) {
        state.SkipWithError("script");
        return;
    }
    ZmImageLayer image;
    for (auto _ : state) {
        player->m_pUtill->QV_Set_Ani(image, "o");
        benchmark::DoNotOptimize(image.iPage);
    }
}
BENCHMARK(AnimationSetUp)->Arg(3)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A quarter-screen mask picture, as the transition masks are.
void WipeMaskStart(benchmark::State& state) {
    const auto player = playerWith("<qvscript/>");
    if (!player) {
        state.SkipWithError("script");
        return;
    }
    auto mask = stage::Picture::create(320, 180, 0xFF000000);
    if (!mask) return;
    for (int x = 0; x < 320; ++x) mask->fillRect({x, 0, 1, 180}, 0xFF000000u | static_cast<uint32_t>(x * 255 / 319) << 16);
    player->m_pMask.assign(40, nullptr);
    player->m_pMask[1] = std::make_shared<stage::Picture>(std::move(*mask));
    ZmBackSlot slot;
    slot.MyMask = std::make_shared<stage::Container>();
    for (auto _ : state) {
        player->m_pUtill->QV_Attach_Mask(slot, 1);
        benchmark::DoNotOptimize(slot.MyMask->numChildren());
    }
}
BENCHMARK(WipeMaskStart)->Unit(benchmark::kMillisecond);

}  // namespace
