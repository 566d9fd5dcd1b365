// Prints:
//  0. the frames of the first seconds after start-up, which draw the panels' art ahead, the CPU
//     rasters of the menu's shapes then (each picture counted once) and the process's private
//     memory, and the frames of sliding the system menu in;
//  1. the frames of opening the tips panel (its slide and the list filled), each frame drawn and
//     waited for; the slowest frame is the figure, and the very first opening frame apart;
//  2. the same for the extras' CG gallery page with every cell unlocked;
//  3. the menu's CPU time per frame while the backlog of 200 entries is dragged up and down.
// The folders are made under the system's temporary folder (TMPDIR).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "../BenchPlayer.h"
#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/app/App.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Container.h"
#include "stage/display/Shape.h"
#include "stage/sys/Memory.h"

namespace {

using bench::Clock;
using bench::msSince;

using bench::report;

// The bytes of the distinct shape rasters the subtree holds in memory (not parked in a texture).
size_t heldRasterBytes(const stage::Node& n, std::unordered_set<const stage::Picture*>& seen) {
    size_t bytes = 0;
    if (const auto* shape = dynamic_cast<const stage::Shape*>(&n); shape && shape->heldRasterBytes() > 0) {
        if (seen.insert(shape->contentPicture()).second) bytes += shape->heldRasterBytes();
    }
    if (const auto* c = dynamic_cast<const stage::Container*>(&n)) {
        for (const stage::NodePtr& child : c->children()) bytes += heldRasterBytes(*child, seen);
    }
    return bytes;
}

}  // namespace

int main() {
    bench::BenchPlayer setup;
    if (!setup.player) return 1;
    auto& app = setup.app;
    auto& player = setup.player;
    player->m_pSav->setCheat();
    player->m_pUI->setMyData();
    player->m_strScene = "01";
    for (int i = 0; i < 200; ++i) player->m_pLog.push_back("[하늘] 대사 " + std::to_string(i) + "|g_1.mp3|1|01");

    ZmUI& ui = *player->m_pUI;
    ui.m_pMenu->setVisible(true);
    std::vector<double> menuWork;
    setup.timeMenuWorkEachFrame(menuWork);
    app->runFrame();

    const auto timedFrames = [&](const char* what, int count) {
        std::vector<double> frames;
        for (int frame = 0; frame < count; ++frame) {
            const auto t = Clock::now();
            app->runFrame();
            frames.push_back(msSince(t));
        }
        report(what, frames);
    };
    timedFrames("frames of the first 4 s, the panels' art drawn ahead", 240);
    std::unordered_set<const stage::Picture*> seen;
    std::printf("menu shape rasters held: %.1f MiB; private memory: %.1f MiB\n",
                static_cast<double>(heldRasterBytes(*ui.m_pMenu, seen)) / (1 << 20),
                static_cast<double>(stage::privateBytes().value_or(0)) / (1 << 20));
    ui.onMenuMainBtn();
    timedFrames("frames of sliding the system menu in (drawn and waited for)", 35);

    const auto opening = [&](const char* what, auto prepare, auto open) {
        std::vector<double> frames;
        for (int round = 0; round < 5; ++round) {
            for (std::string_view name : ZmUI::kPanels) ui.menuChild(name)->setVisible(false);
            ui.menuChild("MySystem")->setX(ZmUI::kMenuOpenX);
            app->runFrame();
            prepare();
            const auto start = Clock::now();
            open();
            app->runFrame();
            frames.push_back(msSince(start));
            if (round == 0) std::printf("  first opening frame: %.2f ms\n", frames.back());
            for (int frame = 0; frame < 35; ++frame) {
                const auto t = Clock::now();
                app->runFrame();
                frames.push_back(msSince(t));
            }
        }
        report(what, frames);
    };
    opening("frames of opening the tips panel (drawn and waited for)", [] {}, [&] { ui.onMenuDataBtn(); });
    // The hub slides in first; the gallery then replaces it at once.
    opening(
        "frames of opening the CG gallery page from the hub (drawn and waited for)",
        [&] {
            ui.onMenuExtraBtn();
            for (int frame = 0; frame < 35; ++frame) app->runFrame();
        },
        [&] { ui.onMenuCGBtn(); });

    for (std::string_view name : ZmUI::kPanels) ui.menuChild(name)->setVisible(false);
    ui.menuChild("MySystem")->setX(ZmUI::kMenuOpenX);
    ui.onMenuPreBtn();
    for (int frame = 0; frame < 35; ++frame) app->runFrame();
    std::vector<double> drag;
    for (int round = 0; round < 20; ++round) {
        ui._onTouchStart();
        for (int step = 0; step < 60; ++step) {
            const double offset = (round % 2 == 0 ? 1 : -1) * step * 25.0;
            const auto start = Clock::now();
            ui._onTouchMove(0, offset);
            drag.push_back(msSince(start));
            app->runFrame();
        }
    }
    report("menu CPU per frame while the backlog is dragged", drag);
    return 0;
}
