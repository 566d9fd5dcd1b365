// Jumps: the shared jump operation with its special targets, and scene numbers.

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"

namespace {

const std::string kNextPage = "다음 쪽";
const std::string kPreviousPage = "이전 쪽";
const std::string kEndOfWork = "작품종료";
const std::string kStartScene = "시작장면";

}  // namespace

void ZmUtill::QV_Goto_Set(const std::string& strScene, double iPage) {
    ZmPlayer& p = *m_pParent;
    const std::string scene = p.m_strScene;
    const double page = p.m_iPage;
    if (strScene.empty()) return;
    if (strScene == scene && (iPage == page || (iPage == -1 && page == 0))) return;

    // Go on with the current page: release a text held open at its end, else step on.
    const auto goOn = [&p] {
        auto text = std::dynamic_pointer_cast<ZmTextState>(p.m_pLayer.empty() ? nullptr : p.m_pLayer[0]);
        if (text && text->strNode == "content" && text->iAction == 2) {
            text->iAction = 3;
        } else {
            p.m_iInst += 1;
        }
    };

    if (strScene == kNextPage) {
        p.resetScene();
        p.resetPage();
        goOn();
    } else if (strScene == kPreviousPage) {
        p.resetScene();  // also the scene to re-enter while another jump was pending
        // The first page has none before it: it is entered again.
        const double previous = page - 1 >= 0 ? page - 1 : 0;
        p.m_strSceneNext = p.m_strScene;
        p.m_strScene = "";
        p.m_iPageNext = previous;
        p.m_iPage = previous;
    } else if (strScene == kEndOfWork) {
        p.m_strScene = "";
        p.m_strSceneNext = kStartScene;
        p.m_iInst = 0;
        p.m_iPage = 0;
        p.m_iPageNext = 0;
    } else if (QV_Get_Scene_str2ID(strScene) > 0) {
        if (p.m_pSav) p.m_pSav->setSkipPage();  // reads the scene being left, so before it is blanked
        p.m_strScene = "";
        p.m_strSceneNext = strScene;
        p.m_iPageNext = iPage;
    } else {
        goOn();
    }
}

int64_t ZmUtill::QV_Get_Scene_str2ID(const std::string& strName) const {
    int64_t id = 0;
    for (auto scene : qvscript->child("qvscript").child("scene").children("node")) {
        ++id;
        if (strName == scene.attribute("name").value()) return id;
    }
    return 0;
}
