#pragma once
// A player with its progress store on a headless app over temporary folders, for the benchmarks
// that time the menus, and the median-and-slowest line they print.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "file/SaveFile.h"
#include "file/ZmUI.h"
#include "file/ZmPlayer.h"
#include "stage/app/App.h"
#include "stage/clips/ClipLibrary.h"

namespace bench {

struct BenchPlayer {
    TempFolder temp;
    std::unique_ptr<stage::App> app;
    stage::ClipLibrary clips;
    std::shared_ptr<ZmPlayer> player;

    // `player` stays null when the app cannot start.
    BenchPlayer() {
        stage::AppSettings settings;
        settings.headless = true;
        settings.folders = {temp.path / "app", temp.path / "storage", temp.path / "documents"};
        app = stage::App::create(settings);
        if (!app) return;
        clips.loadFolder(std::filesystem::path(ZELMOR_RES_DIR) / "clips");
        player = std::make_shared<ZmPlayer>(
            settings.folders, ZmPlayer::Platform{clips, app->clock(), "http://127.0.0.1:9", [] {},
                                                 [](const std::string&) {}, nullptr, &app->timers(), &app->renderer()});
        app->stage().root()->addChild(player);
        player->m_pSav = std::make_shared<SaveFile>(player->m_pSavPath, player.get());
    }

    // Each frame runs the menu's update and slide, timed into `menuWork`: the menu's own share of
    // the frame, apart from drawing.
    void timeMenuWorkEachFrame(std::vector<double>& menuWork) {
        app->stage().onFrame = [this, &menuWork] {
            player->getNowTime();
            const auto start = Clock::now();
            player->m_pUI->update();
            player->m_pUI->titleAction();
            menuWork.push_back(msSince(start));
        };
    }
};

inline void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.2f ms, slowest %.2f ms over %zu\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace bench
