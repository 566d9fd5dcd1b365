/*
 * Starts a player on a small built-in script and gives tests short ways to reach its menu, dialog,
 * save file and script variables. SetUp has to run before any accessor, since they dereference the
 * player without a check. The clock hook captures the fixture and reads its date at the time of
 * the call, so a test can change the date between two saves.
 */
#pragma once
// A started player with a script of the start scene, chapter scenes and replay targets, its menu
// and dialog on the stage, the local clock fixed by the test.

#include <ctime>
#include <string>

#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "file/ZmUI.h"
#include "stage/display/TextField.h"

class DialogFixture : public SceneFixture {
protected:
    // Page counts matter here: 06-2-1 has pages 0 to 2, so a saved page 7 lies outside it. The
    // start values 1 and "init" let a test tell a reset variable from one it has set.
    static constexpr const char* kScript = R"(<qvscript><scene>
  <node name="intro"><inst><page id="0"><wait/></page></inst></node>
  <node name="시작장면"><inst><page id="0"><wait/></page><page id="1"><wait/></page></inst></node>
  <node name="06-2-1"><inst><page id="0"><wait/></page><page id="1"><wait/></page><page id="2"><wait/></page></inst></node>
  <node name="14"><inst><page id="0"><wait/></page></inst></node>
  <node name="엔딩1"><inst><page id="0"><wait/></page><page id="1"><wait/></page></inst></node>
  <node name="EX-2"><inst><page id="0"><wait/></page></inst></node>
  <node name="EXTRA 13"><inst><page id="0"><wait/></page></inst></node>
</scene><global><var>
  <node name="$a" type="number" data="1"/><node name="$s" type="string" data="init"/>
</var></global></qvscript>)";

    void SetUp() override {
        startWith(kScript);
        ui().m_fnLocalTime = [this] { return when; };
        ui().m_pMenu->setVisible(true);
    }

    ZmUI& ui() { return *player().m_pUI; }
    SaveFile& save() { return *player().m_pSav; }
    stage::Clip& dialog() { return *ui().m_pExit; }
    stage::Clip& panel(std::string_view name) { return *ui().menuChild(name); }
    // A missing path or a clip of another type fails the test with the path named, then yields an
    // empty string so the remaining checks still run.
    std::string text(stage::Clip& clip, std::string_view path) {
        auto* field = dynamic_cast<stage::TextField*>(clip.find(path));
        EXPECT_TRUE(field) << path;
        return field ? field->text() : "";
    }
    bool shown(stage::Clip& clip, std::string_view path) { return clip.find(path)->visible(); }

    // The system menu open, nothing moving.
    void openMenu() {
        // Clearing the effect means that an action name found later was set by the call under
        // test.
        ui().menuChild("MySystem")->setX(ZmUI::kMenuOpenX);
        ui().m_pMenuEffect = {};
    }
    void finishEffect() {
        // The bound of 60 turns an effect that never ends into a failed assertion instead of a
        // hang.
        for (int i = 0; i < 60 && ui().effectRunning(); ++i) {
            step();
            ui().titleAction();
        }
        ASSERT_FALSE(ui().effectRunning());
    }

    double number(const std::string& name) {
        return player().m_pUtill->QV_Get_Var_Data_Number(player().m_pUtill->QV_Get_Var_Name2ID(name));
    }
    std::string value(const std::string& name) {
        return player().m_pUtill->QV_Get_Var_Data_String(player().m_pUtill->QV_Get_Var_Name2ID(name));
    }

    // tm_year counts from 1900 and tm_mon from 0, so this is 2026/1/1, five minutes past midnight.
    std::tm when = [] {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 1;
        t.tm_hour = 0;
        t.tm_min = 5;
        return t;
    }();
};
