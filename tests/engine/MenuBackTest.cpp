// The panels lie over the open system menu; each leaves its back button uncovered, so a tap there
// closes the panel whichever panel and frame show.

#include <string>

#include "PanelFixture.h"

namespace {

class MenuBack : public PanelFixture {};

TEST_F(MenuBack, EveryPanelLeavesTheBackButtonReachable) {
    startPanels();
    player->m_strScene = "01";
    ui().m_pMenu->setVisible(true);
    const stage::Rect back = ui().m_pMenu->find("MySystem.MyBackBtn")->bounds(nullptr);
    const struct {
        const char* panel;
        int frame;
    } cases[] = {{"MySave", 1}, {"MyLoad", 1}, {"MyOption", 1}, {"MyPre", 1}, {"MyHelp", 1}, {"MyData", 1},
                 {"MyData", 2}, {"MyAchieve", 1}, {"MyCG", 1}, {"MyCG", 2}, {"MyCG", 3}, {"MyCG", 4},
                 {"MyCG", 5}, {"MyCG", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " frame " + std::to_string(c.frame));
        ui().m_pMenuEffect = {};
        openMenu();
        for (std::string_view name : ZmUI::kPanels) panel(name).setVisible(name == c.panel);
        panel(c.panel).gotoAndStop(c.frame);
        harness.tap(back.x + back.width / 2, back.y + back.height / 2);
        EXPECT_EQ(ui().m_pMenuEffect.strAction, "CloseAll");
        EXPECT_EQ(ui().m_pMenuEffect.pData.get(), &panel(c.panel));
    }
}

}  // namespace
