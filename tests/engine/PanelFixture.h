#pragma once
// A started player on a small script for the menu's panels: the menu clip, the progress store and
// the settings read from fresh folders, the system menu open.

#include <filesystem>
#include <string>

#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "file/ZmUI.h"

class PanelFixture : public SceneFixture {
protected:
    using Path = std::filesystem::path;
    static constexpr const char* kPanelScript =
        "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node></scene></qvscript>";

    Path saveFolder() { return harness.app().folders().storage / "quorvel" / "r81" / "save"; }
    Path tablesFolder() { return application() / "res" / "tables"; }
    void startPanels(const std::string& script = kPanelScript) {
        player = &startWith(script);
        openMenu();
    }
    void openMenu() { ui().menuChild("MySystem")->setX(ZmUI::kMenuOpenX); }
    ZmUI& ui() { return *player->m_pUI; }
    SaveFile& sav() { return *player->m_pSav; }
    stage::Clip& panel(std::string_view name) { return *ui().menuChild(name); }
    // A click on a control of the menu clip at a stage position.
    void click(const std::string& path, double x = 0, double y = 0) {
        stage::PointerEvent event;
        event.kind = stage::PointerKind::Click;
        event.stageX = x;
        event.stageY = y;
        ui().m_pMenu->find(path)->handler(stage::PointerKind::Click)(event);
    }

    ZmPlayer* player = nullptr;
};
