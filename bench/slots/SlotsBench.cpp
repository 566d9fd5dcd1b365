// Prints:
//  1. a save into a slot as the dialog's Yes makes it: the slot file rewritten and flushed, the
//     thumbnail drawn from a scene of two full-screen backgrounds, two characters and the text box,
//     encoded and written, the cell refilled;
//  2. the frames of opening the save panel (its slide and six thumbnails decoded one a frame),
//     each frame drawn and waited for; the slowest frame is the figure.
// The folders are made under the system's temporary folder (TMPDIR).


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../BenchPlayer.h"
#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/app/App.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Bitmap.h"

namespace {

using bench::Clock;
using bench::msSince;

// A picture with some structure, so the encoder has work like a real scene.
std::shared_ptr<stage::Bitmap> scenery(int w, int h, uint32_t tint, double x, double y) {
    auto picture = std::make_shared<stage::Picture>(*stage::Picture::create(w, h, 0));
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const uint32_t shade = static_cast<uint32_t>((col * 7 + row * 3) & 0xFF);
            picture->setPixel(col, row, 0xFF000000 | (tint & 0xFFFFFF) ^ (shade << 8) ^ shade);
        }
    }
    auto bitmap = std::make_shared<stage::Bitmap>(picture);
    bitmap->setPosition(x, y);
    return bitmap;
}

std::string saveData(int slot) {
    std::string data = "scene_11e8_01#11e8#page_11e8_" + std::to_string(slot) + "#11e8#var";
    for (int i = 0; i < 60; ++i) data += "_11e8_$변수" + std::to_string(i) + "_11e8_number_11e8_" + std::to_string(i);
    return data;
}

using bench::report;

}  // namespace

int main() {
    bench::BenchPlayer setup;
    if (!setup.player) return 1;
    auto& app = setup.app;
    auto& player = setup.player;
    for (int slot = 1; slot <= 36; ++slot) player->m_pSav->setNode(slot, "1장", saveData(slot), "2026/1/1 0:0");

    player->m_strScene = "01";
    player->m_bScenePlay = true;
    player->m_pBack_1->MyRoot->addChild(scenery(1280, 720, 0x336699, -640, -360));
    player->m_pBack_2->MyRoot->addChild(scenery(1280, 720, 0x996633, -640, -360));
    player->m_pView->addChild(scenery(500, 700, 0xAA4455, 150, 20));
    player->m_pView->addChild(scenery(500, 700, 0x44AA55, 630, 20));
    player->m_pText->MyRoot->setVisible(true);
    player->m_pText->iInitAction = 0;

    ZmUI& ui = *player->m_pUI;
    ui.m_pMenu->setVisible(true);
    std::vector<double> menuWork;  // the panel's own share of each frame: a thumbnail decode, the slide
    setup.timeMenuWorkEachFrame(menuWork);
    app->runFrame();

    std::vector<double> saves;
    for (int i = 0; i < 30; ++i) {
        ui.m_iSaveID = i % 6 + 1;
        ui.setExitMode(ZmUI::kExitSave);
        const auto start = Clock::now();
        ui.onExitYesBtn();
        saves.push_back(msSince(start));
    }
    report("save into a slot (slot file flushed, thumbnail drawn, encoded, written)", saves);
    {
        std::vector<double> node, capture, whole;
        for (int i = 0; i < 20; ++i) {
            auto t = Clock::now();
            player->m_pSav->setNode(3, "1장", saveData(3), "2026/1/1 0:0");
            node.push_back(msSince(t));
            t = Clock::now();
            player->captureScene();
            capture.push_back(msSince(t));
            t = Clock::now();
            player->onCapture(3);
            whole.push_back(msSince(t));
        }
        report("  slot file", node);
        report("  thumbnail drawn", capture);
        report("  thumbnail drawn, encoded, written", whole);
    }

    menuWork.clear();
    std::vector<double> frames, decoding;
    for (int round = 0; round < 5; ++round) {
        ui.menuChild("MySave")->setVisible(false);
        ui.menuChild("MySystem")->setX(ZmUI::kMenuOpenX);
        app->runFrame();
        ui.onMenuSaveBtn();
        for (int frame = 0; frame < 40; ++frame) {
            const bool decodes = !ui.m_pThumbQueue.empty();
            const auto start = Clock::now();
            app->runFrame();
            frames.push_back(msSince(start));
            if (decodes) decoding.push_back(frames.back());
        }
    }
    report("frames of opening the save panel with six thumbnails (drawn and waited for)", frames);
    report("  of them, frames that decoded a thumbnail", decoding);
    report("  the menu's own work in those frames (decode, cell, slide)", menuWork);
    return 0;
}
