// The extras hub: the panel's first frame with its category buttons, and the extra-story buttons
// that the two song episodes unlock.

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"

namespace {

constexpr int64_t kEndingSong = 27;
constexpr int64_t kThemeSong = 28;

void show(stage::Clip& hub, std::string_view name, bool visible) {
    if (stage::Node* node = hub.child(name)) node->setVisible(visible);
}

}  // namespace

void ZmUI::setExtraHub() {
    stage::Clip* hub = menuChild("MyCG");
    if (!hub) return;
    hub->gotoAndStop(1);
    for (std::string_view name : {"MyPre", "MyNext", "MyPage", "MyBtn"}) show(*hub, name, false);
    if (auto* page = hub->childAs<stage::Clip>("MyPage")) page->gotoAndStop(1);
    for (std::string_view name : {"MyCGBtn", "MySceneBtn", "MyTipsBtn", "MyVoiceBtn"}) show(*hub, name, true);
    for (std::string_view name :
         {"MyStory1Btn", "MyStory2Btn", "MyStory3Btn", "MyStory4Btn", "MyStory5Btn", "MyStory6Btn"}) {
        show(*hub, name, false);
    }
    const SaveFile* sav = m_pParent->m_pSav.get();
    const bool ending = sav && sav->getEpCheck(kEndingSong);
    const bool theme = sav && sav->getEpCheck(kThemeSong);
    show(*hub, "MyStory1Btn", ending);
    show(*hub, "MyStory2Btn", theme);
    show(*hub, "MyStory3Btn", ending && theme);
}
