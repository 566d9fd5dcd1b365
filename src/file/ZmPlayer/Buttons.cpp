// Script buttons and the input box's OK: presses with their gesture tags (a count of presses, a
// drag, a tag list dropped), the click sound, and the action sequence that buttons, input boxes
// and countdowns share, with their own jump targets.

#include <cmath>
#include <string_view>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/Button.h"
#include "stage/media/Sound.h"

namespace {

const std::string kNextPage = "다음 쪽";
const std::string kPreviousPage = "이전 쪽";
const std::string kEndOfWork = "작품종료";
const std::string kStartScene = "시작장면";

// The number of a gesture tag "#1=N" or "#2=R", read up to the tag list's next item.
double gestureNumber(const std::string& tags) {
    // Dropping three characters leaves the text after "=", so "#1=3;x" gives "3;x" and then "3".
    // With no ";" the rest of the string is read. The size check comes first because substr throws
    // when the start lies past the end.
    if (tags.size() < 3) return zmReadNumber("");
    const std::string_view rest = std::string_view(tags).substr(3);
    return zmReadNumber(rest.substr(0, rest.find(';')));
}

// The hand cursor doubles as the armed flag: onButtonClickID clears it after a jump, and the image
// set-up sets it again when it reuses the picture for a new layer.
stage::Button* armedButton(const ZmImageLayer& image) {
    auto* button = dynamic_cast<stage::Button*>(image.MyImg.get());
    return button && button->useHandCursor() ? button : nullptr;
}

}  // namespace

// The position has to be stored before the call, since onButtonClickID measures drags from
// m_iPointer_X and m_iPointer_Y.
void ZmPlayer::onButtonClick(const stage::PointerEvent& e) {
    m_iPointer_X = e.stageX;
    m_iPointer_Y = e.stageY;
    onButtonClickID(e.currentTarget->name(), "down");
}

void ZmPlayer::onButtonUp(const stage::PointerEvent& e) {
    m_iPointer_X = e.stageX;
    m_iPointer_Y = e.stageY;
    onButtonClickID(e.currentTarget->name(), "up");
}

// A plain button acts on the press. A "#2" button only notes its start point on the press and acts
// on the release, if the pointer has moved far enough.
void ZmPlayer::onButtonClickID(const std::string& strID, const std::string& strType) {
    auto image = std::dynamic_pointer_cast<ZmImageLayer>(m_pUtill->QV_Get_Layer_From_ID(strID));
    const bool down = strType == "down";
    bool dragged = false;
    if (image && !image->strExTag.empty()) {
        const std::string gesture = image->strExTag.substr(0, 2);
        if (down && gesture == "#2") {
            image->localXY = stage::Point{m_iPointer_X, m_iPointer_Y};
            m_iTouch_Active = 0;
            m_iTouch_Mode = 0;
            return;
        }
        // Emptied before the action sequence runs, so QV_ProcTag is handed an empty list for this
        // press.
        if (down && gesture == "#3") image->strExTag.clear();
        if (!down && gesture == "#2" && image->localXY) {
            const double dx = m_iPointer_X - image->localXY->x;
            const double dy = m_iPointer_Y - image->localXY->y;
            const double reach = gestureNumber(image->strExTag);
            image->localXY.reset();
            // Squares are compared to avoid a root: for "#2=50", a move of 30 and 40 gives 2500
            // against 2500 and counts. The negated test also turns away a NaN reach.
            if (!(dx * dx + dy * dy >= reach * reach)) return;
            dragged = true;
        }
    }
    if (!down && !dragged) return;
    if (!image) {
        deleteEventObject(strID);
        return;
    }
    if (m_pUI->onButtonClick(*image, strID)) return;
    if (!armedButton(*image)) return;

    if (!image->strExClickSound.empty()) {
        m_pUtill->QV_Attach_FXUI(*m_pFXUI, image->strExClickSound);
        if (m_pFXUI->MyFX) m_pFXUI->MyCh = m_pFXUI->MyFX->play(1, m_iVolumeF);
    }
    // The count is not reset here. With "#1=3" the first two presses play the sound and stop, and
    // the third and later ones go on to the action.
    if (image->strExTag.starts_with("#1")) {
        image->iTounchCount += 1;
        if (image->iTounchCount < gestureNumber(image->strExTag)) return;
    }
    // The button's page is lowered by one, so "1" passes 0; onInputClick passes its page
    // unchanged. After a jump the button is disarmed, so further presses end at the armedButton
    // check above.
    if (QV_Button_Action(*image, zmReadNumber(image->strExPage) - 1) == ExAction::Away)
        if (stage::Button* button = armedButton(*image)) button->setUseHandCursor(false);
    m_iTouch_Active = 1;
}

void ZmPlayer::onInputClick(const std::string& strID) {
    auto image = std::dynamic_pointer_cast<ZmImageLayer>(m_pUtill->QV_Get_Layer_From_ID(strID));
    if (!image || !image->MyInput) return;
    ZmUtill& u = *m_pUtill;
    // What a variable may hold of the typed text: the save data's separators never get in.
    const std::string typed = ZmUtill::QV_Typed_Value(image->MyInput->text());
    if (typed.empty()) return;
    const int64_t index = u.QV_Get_Var_Name2ID(image->strExInput.empty() ? image->strVarName : image->strExInput);
    if (index < 0) return;
    if (u.QV_Get_Var_Type(index) == "string") {
        u.QV_Set_Var_Data_String(index, typed);
    } else {
        // Text that is no number leaves the variable and the open box as they were, so the player
        // can type again.
        const double number = zmReadNumber(typed);
        if (std::isnan(number)) return;
        u.QV_Set_Var_Data_Number(index, number);
    }
    // The variable is written before the action sequence, so its steps run with the new value in
    // the table. bFire stays set only when the jump was refused.
    image->bFire = QV_Button_Action(*image, zmReadNumber(image->strExPage)) == ExAction::Refused;
    u.QV_Render_Output_Update();

    if (m_fnFocus) m_fnFocus(nullptr);
    image->MyText->setText(typed);
    image->MyText->setVisible(true);
    image->MyInput->setVisible(false);
    image->MyOK->setVisible(false);
    image->MyEnd->setVisible(true);
}

// The jump comes first, then the variable, call, condition and tag steps, which run even when
// strExGo is empty. Refused returns before those steps. pImage is still read after resetScene(),
// so the caller must keep the layer alive; both click handlers hold a shared_ptr to it.
ZmPlayer::ExAction ZmPlayer::QV_Button_Action(ZmImageLayer& pImage, double iPage) {
    ZmUtill& u = *m_pUtill;
    const std::string& go = pImage.strExGo;
    ExAction result = ExAction::Done;
    if (go == kNextPage) {
        resetScene();
        resetPage();
        const ZmInstNode inst = u.QV_Get_Inst_Node(m_iPage, m_iInst);
        const std::string_view kind = inst.empty() ? "" : inst.nodes.front().name();
        if (kind == "content") {
            // The next-page jump is taken only while the text box is in action 2 for the current
            // instruction.
            if (m_pText->iAction != 2 || m_pText->iInitAction != m_iInst) return ExAction::Refused;
            m_pText->iAction = 3;
        } else if (kind == "delay") {
            m_iInst += 1;
            m_dInstTimer = 0;
        }
    } else if (go == kPreviousPage) {
        resetScene();
        resetPage();
        // The current name is copied before it is cleared, so the same scene is entered again at
        // iPage.
        m_strSceneNext = m_strScene;
        m_strScene = "";
        m_iPageNext = iPage;
        result = ExAction::Away;
    } else if (go == kEndOfWork) {
        m_strScene = "";
        m_strSceneNext = kStartScene;
        m_iPageNext = 0;
        m_iInst = 0;
        m_iPage = 0;
        result = ExAction::Away;
    } else if (!go.empty() && u.QV_Get_Scene_str2ID(go) > 0) {
        if (m_pSav) m_pSav->setSkipPage();  // reads the scene being left
        m_strScene = "";
        m_strSceneNext = go;
        m_iPageNext = iPage;
        m_iSceneEffect = zmReadNumber(pImage.strExEffect);
        result = ExAction::Away;
    }
    u.QV_Func_Set(pImage.strExVar);
    u.QV_Call_Set(pImage.strExCall);
    u.QV_If_Set(pImage.strExIf);
    u.QV_ProcTag(pImage.strExTag);
    return result;
}
