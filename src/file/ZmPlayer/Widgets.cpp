// The widget types of image layers: their set-up when the image instruction is issued (parts,
// actions of the button child, handlers), their layout when the entrance ends, the countdown step
// and the per-frame follow-up of output panels and of actions that wait for a text to finish.

#include <cmath>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "file/ZmUtill/Variables.h"
#include "stage/display/Button.h"
#include "stage/sys/Clock.h"

namespace {

// Added to the start time so that the first number shows for a full second. With a count of 10 the
// first frame gives 10999 / 1000, rounded down to 10; 9 appears after 1000 ms and 0 after 10000
// ms.
constexpr int64_t kClockBaseMs = 999;

}  // namespace

void ZmPlayer::QV_Set_Widget(ZmImageLayer& pImage, const ZmInstNode& pNode) {
    ZmUtill& u = *m_pUtill;
    const std::string& type = pImage.strEx;
    if (type == "input") u.QV_Set_Input_Pre(pImage);
    if (type == "output") u.QV_Set_Output_Pre(pImage);
    if (type == "timer") u.QV_Set_Timer_Pre(pImage);
    // Output panels take no actions from a button child, so their action fields are left as they
    // are.
    if (type == "output") return;

    const auto action = [&](const char* child, const char* attr) {
        return u.QV_Get_Inst_SubS_String(pNode, "button", 0, child, attr, "").value_or("");
    };
    const double active = u.QV_Get_Inst_Sub_Number(pNode, "button", "active", 1);
    // An active value that is not a number counts as 1, the same as a missing one.
    pImage.iExActive = std::isnan(active) ? 1 : active;
    pImage.strExGo = action("goto", "scene");
    // A missing page means page 1. A button keeps "1", while an input box or countdown stores "0".
    pImage.strExPage = u.QV_Get_Inst_SubS_String(pNode, "button", 0, "goto", "page", "1").value_or("1");
    // Input boxes and countdowns keep the page 0-based.
    if (type != "button") pImage.strExPage = zmvar::numberText(zmReadNumber(pImage.strExPage) - 1);
    pImage.strExEffect = action("goto", "fadeout");
    pImage.strExVar = action("func", "name");
    pImage.strExCall = action("call", "name");
    pImage.strExIf = action("if", "name");
    pImage.strExTag = action("tag", "data");
    pImage.strExInput = action("var", "name");
    // A refused action left from an earlier use of the layer must not run for the new instruction.
    pImage.bFire = false;

    if (type == "input" && pImage.MyOK) {
        // The handler passes the clicked node's name and does not capture the layer, so it holds
        // no reference to pImage.
        pImage.MyOK->setHandler(stage::PointerKind::Click,
                                [this](const stage::PointerEvent& e) { onInputClick(e.currentTarget->name()); });
    }
    if (type == "button") {
        pImage.iTounchCount = 0;
        pImage.localXY.reset();
        stage::Node& img = *pImage.MyImg;
        img.setHandler(stage::PointerKind::Press, [this](const stage::PointerEvent& e) { onButtonClick(e); });
        img.setHandler(stage::PointerKind::Release, [this](const stage::PointerEvent& e) { onButtonUp(e); });
        // A press that ends off the picture goes to the same handler as one that ends on it, so
        // each press gets its release.
        img.setHandler(stage::PointerKind::ReleaseOutside, [this](const stage::PointerEvent& e) { onButtonUp(e); });
    }
}

void ZmPlayer::QV_Render_Widget(ZmImageLayer& pImage) {
    ZmUtill& u = *m_pUtill;
    if (pImage.strEx == "output") u.QV_Set_Output(pImage, pImage.strObject);
    // bInit keeps a countdown that is already set up from being set up again.
    if (pImage.strEx == "timer" && !pImage.bInit) u.QV_Set_Timer(pImage, pImage.strObject);
    if (pImage.strEx != "input") return;
    u.QV_Set_Input(pImage, pImage.strObject);
    if (!pImage.MyInput) return;
    const int64_t index = u.QV_Get_Var_Name2ID(pImage.strExInput);
    // An unknown variable gives an empty box. A stored "0" is also shown as empty, so the user
    // need not delete it before typing.
    const std::string value = index < 0 ? "" : u.QV_Get_Var_Data(index);
    pImage.MyInput->setText(value == "0" ? "" : value);
    if (m_fnFocus) m_fnFocus(pImage.MyInput);
}

// True means a running countdown was handled in this frame, including the frame in which it runs
// out.
bool ZmPlayer::QV_Render_Timer(ZmImageLayer& pImage) {
    if (pImage.strEx != "timer" || !pImage.bTimer || pImage.strMode == "out") return false;
    ZmUtill& u = *m_pUtill;
    const int64_t clock = m_pClock->nowMs();
    if (!pImage.iTime) pImage.iTime = clock + kClockBaseMs;
    const double left = std::floor((pImage.iCount * 1000 - static_cast<double>(clock - *pImage.iTime)) / 1000);
    const std::string shown = zmvar::numberText(left);
    if (pImage.MyTimer && pImage.MyTimer->text() != shown) pImage.MyTimer->setText(shown);
    const int64_t mirror = u.QV_Get_Var_Name2ID("$" + pImage.strObject);
    // The variable named "$" plus the object name mirrors the seconds left, and is written only
    // when the number changes.
    if (mirror >= 0 && u.QV_Get_Var_Data_Number(mirror) != left) u.QV_Set_Var_Data_Number(mirror, left);
    if (!(left < 1)) return true;
    // A long frame can carry the count below zero: 13 s into a count of 10 gives -3, so the
    // display is set to 0.
    if (pImage.MyTimer) pImage.MyTimer->setText("0");
    // Stopped before the action runs, so the countdown fires once. If the action is refused, bFire
    // hands the retry to QV_Render_Widget_Step.
    pImage.bTimer = false;
    pImage.bFire = QV_Button_Action(pImage, zmReadNumber(pImage.strExPage)) == ExAction::Refused;
    return true;
}

// A "다음 쪽" that found the text still typing runs as soon as the text has finished.
void ZmPlayer::QV_Render_Widget_Step(ZmImageLayer& pImage) {
    if (pImage.strEx == "output" && pImage.iStartAction == 0) m_pUtill->QV_Render_Output_Update();
    // A layer on its way out drops out here, so its waiting action is not tried. Otherwise the
    // action is tried each frame until the answer is something other than Refused.
    if (!pImage.bFire || pImage.strMode == "out") return;
    pImage.bFire = QV_Button_Action(pImage, zmReadNumber(pImage.strExPage)) == ExAction::Refused;
}
