#include "ZelmorPlayer.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "file/Croud.h"
#include "stage/app/App.h"
#include "stage/text/TextLayout.h"

namespace {

using Sink = ZelmorPlayer::Sink;

Sink orStderr(Sink sink) {
    if (sink) return sink;
    return [](const std::string& line) { std::cerr << "zelmor: " << line << '\n'; };
}

}  // namespace

bool ZelmorPlayer::traceWanted() {
    const char* value = std::getenv(kTraceVariable);
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

stage::ClipTrace ZelmorPlayer::clipTrace(Sink sink) {
    if (!traceWanted()) return [](const std::string&) {};
    return orStderr(std::move(sink));
}

ZelmorPlayer::ZelmorPlayer(stage::App& app, const std::filesystem::path& resourceFolder,
                           const std::optional<std::string>& server, Sink trace,
                           std::shared_ptr<const stage::NetworkInterfaces> network)
    : ZelmorPlayer(app, ZelmorPreload::read(app.folders(), resourceFolder, clipTrace(trace)), resourceFolder, server,
                   trace, std::move(network)) {}

ZelmorPlayer::ZelmorPlayer(stage::App& app, ZelmorPreload preload, const std::filesystem::path& resourceFolder,
                           const std::optional<std::string>& server, Sink trace,
                           std::shared_ptr<const stage::NetworkInterfaces> network)
    : pFile(std::move(preload.file)), clips_(std::move(preload.clips)) {
    setName("ZelmorPlayer");
    trace = orStderr(std::move(trace));
    app.keepAwake();
    app.renderer().setQuality(stage::RenderQuality::Low);
    if (!preload.missing.empty()) {
        trace(preload.missing);
        return;
    }

    stage::registerFontFolder((resourceFolder / "fonts").string());
    const stage::Folders& folders = app.folders();
    pPlayer = std::make_shared<ZmPlayer>(
        folders, ZmPlayer::Platform{clips_, app.clock(), Croud::serverAddress(server), [&app] { app.quit(); }, trace,
                                     &app.audio(), &app.timers(), &app.renderer(), std::move(network), traceWanted()});
    pPlayer->setName("ZmPlayer");
    pPlayer->load(pFile);
    addChild(pPlayer);
    wireEvents(app);
}

bool ZelmorPlayer::hitTestContent(stage::Point local) const {
    return local.x >= 0 && local.y >= 0 && local.x < stage::Stage::kWidth && local.y < stage::Stage::kHeight;
}

void ZelmorPlayer::wireEvents(stage::App& app) {
    std::weak_ptr<ZmPlayer> weak = pPlayer;
    stage::Stage& stage = app.stage();
    pPlayer->m_fnFocus = [&stage](const std::shared_ptr<stage::TextField>& field) { stage.setFocus(field); };
    // Headless, a download takes no frames: the installer is polled while the clock stands.
    if (app.headless()) {
        app.holdClockWhile([weak] {
            auto player = weak.lock();
            if (!player || !player->m_pCroud || !player->m_pCroud->waiting()) return false;
            player->m_pCroud->update();
            return true;
        });
    }
    // The masks load one a frame beside the main loop, so start-up never waits for them.
    stage.onFrame = [weak] {
        if (auto player = weak.lock()) {
            player->m_pMaskLoader.step();
            player->update();
        }
    };
    // The stage has no default key action to stop: Back never closes the application by itself.
    stage.onKey = [weak](stage::Key key) {
        auto player = weak.lock();
        if (!player) return;
        if (key == stage::Key::Back) player->_onKeyBack();
        if (key == stage::Key::Menu) player->_onKeyMenu();
    };
    stage.onDeactivate = [weak] {
        if (auto player = weak.lock()) player->_onDeact();
    };
    stage.onActivate = [weak] {
        if (auto player = weak.lock()) player->_onAct();
    };
    // Handlers on the root content run after the object under the pointer has had the event.
    setHandler(stage::PointerKind::Press, [weak](const stage::PointerEvent& e) {
        if (auto player = weak.lock()) player->_onTouchBegin(e.stageX, e.stageY);
    });
    setHandler(stage::PointerKind::Move, [weak](const stage::PointerEvent& e) {
        if (auto player = weak.lock()) player->_onTouchMove(e.stageX, e.stageY);
    });
    // Every release reaches the stage root, also one in the letterbox bars or from a cancelled
    // press, so a touch can never stay held; a cancelled one is no gesture.
    stage.root()->setHandler(stage::PointerKind::Release, [weak](const stage::PointerEvent& e) {
        auto player = weak.lock();
        if (!player) return;
        if (e.cancelled) {
            player->_onTouchCancel();
        } else {
            player->_onTouchEnd(e.stageX, e.stageY);
        }
    });
}
