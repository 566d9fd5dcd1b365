// The choice box: the switch instruction's set-up (title, up to seven cases laid out from the top,
// a hidden time-out case), the two taps that pick and confirm an option, and the renderer's choice
// branch (fade-in, time-out, fade-out, then the chosen case's actions).

#include <algorithm>
#include <cmath>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

namespace {

// Runs a choice from its instruction to its consequences. QV_Inst_XML_Select fills the shared
// ZmSelectState and lays out the box, QV_Select_Click marks an option on one tap and takes it on a
// second tap on the same one, and QV_Render_Select moves iAction from 0 (fade in) through 1
// (wait), 2 and 3 (fade out) to 4 (act). A tap and the time-out both go through choose, which sets
// iAction to 2, so the case's actions run only after the box has faded out. Cases are numbered
// from 1; an iTimeout_ID of 0 means no time-out.
constexpr int64_t kFadeMs = 300;
constexpr double kBoxWidth = 1280;
constexpr double kBoxHeight = 720;
constexpr uint32_t kTitleColor = 0x000000;
constexpr uint32_t kOptionColor = 0xFFFFFF;
const std::string kTimeoutMark = "#t=";

// The field keeps its width and grows down to fit its wrapped text.
void showText(stage::TextField& field, double x, double y, double width, uint32_t color, const std::string& text) {
    stage::TextFormat format = field.defaultFormat();
    format.color = color;
    field.setDefaultFormat(format);
    field.setWordWrap(true);
    field.setAutoSize(stage::AutoSize::Center);
    field.setPosition(x, y);
    field.setWidth(width);
    field.setText(text);
}

// Seconds between "#t=" and the last ";"; text that is not a number counts as 0 so that the choice
// can always be left.
double timeoutSeconds(const std::string& title) {
    const size_t end = title.rfind(';');
    const size_t begin = kTimeoutMark.size();
    const std::string digits = end == std::string::npos || end < begin ? "" : title.substr(begin, end - begin);
    const double seconds = zmReadNumber(digits);
    return std::isnan(seconds) ? 0 : seconds;
}

// Whole percent of the fade time elapsed, 0 to 100.
int64_t fadePercent(int64_t elapsed) { return std::clamp<int64_t>(elapsed * 100 / kFadeMs, 0, 100); }

// Case i becomes the choice; the renderer fades the box out next.
void choose(ZmSelectState& s, size_t i) {
    s.strGo = s.strGo_[i];
    s.strPage = s.strPage_[i];
    s.strFunc = s.strFunc_[i];
    s.strCall = s.strCall_[i];
    s.strIf = s.strIf_[i];
    s.strTag = s.strTag_[i];
    s.iAction = 2;
}

}  // namespace

void ZmPlayer::QV_Inst_XML_Select(const ZmInstNode& pNode) {
    ZmSelectState& s = *m_pSelect;
    const ZmUtill& u = *m_pUtill;
    s.strNode = "switch";
    s.iStartAction = 1;
    s.iAction = 0;
    s.iInitAction = m_iInst;
    s.iStartTime = m_dNowTime;
    s.iActionTime = kFadeMs;

    s.iX = u.QV_Get_Inst_Node_Number(pNode, "x", 0);
    s.iY = u.QV_Get_Inst_Node_Number(pNode, "y", 0);
    s.MyCursor->setVisible(false);
    s.MyBack->setPosition(s.iX, s.iY);
    s.MyBack->setWidth(kBoxWidth);
    s.MyBack->setHeight(kBoxHeight);

    const std::string title = u.QV_Get_Inst_Node_String(pNode, "title", "").value_or("");
    showText(*s.MyHead, s.iX + 90, s.iY + 60, kBoxWidth - 180, kTitleColor, title);
    double j = s.iY + 120;
    if (!title.empty()) {
        s.MyHead->setVisible(true);
        j += s.MyHead->height();
    } else {
        s.MyHead->setVisible(false);
        j += 30;
    }

    // Resets each slot first, since the next loop fills only cases that exist and have a title; an
    // earlier box's options would otherwise stay in place. The heights set here are provisional
    // for the cases it fills.
    for (int n = 1; n <= ZmSelectState::kCases; ++n) {
        showText(*s.MySelect[n], s.iX + 260, s.iY + 170 + (n - 1) * 43, kBoxWidth - 520, kOptionColor, "");
        s.MyButton[n]->setPosition(s.iX + 409, s.iY + 163 + (n - 1) * 43);
        s.MySelect[n]->setVisible(false);
        s.MyButton[n]->setVisible(false);
        s.strGo_[n] = s.strFunc_[n] = s.strCall_[n] = s.strIf_[n] = s.strTag_[n] = "";
        s.strPage_[n] = 0;
    }
    s.iTimeout_ID = 0;
    // With no title and iY at 0, the first option stands at 120 + 30 + 29 = 179. If it is 41 high,
    // the next one stands at 179 + 41 + 69 = 289.
    j += 29;

    for (int n = 1; n <= ZmSelectState::kCases; ++n) {
        // A missing case takes no room, while one with an empty title leaves a gap of 114 + 69 =
        // 183.
        if (!u.QV_Get_Inst_SubA_Check(pNode, "case", n)) continue;
        const std::string option = u.QV_Get_Inst_SubA_String(pNode, "case", n, "title", "").value_or("");
        if (!option.empty()) {
            stage::TextField& field = *s.MySelect[n];
            field.setY(j);
            s.MyButton[n]->setY(j - 15);
            field.setText(option);
            j += field.height();
            const auto sub = [&](const char* child, const char* attribute) {
                return u.QV_Get_Inst_SubS_String(pNode, "case", n, child, attribute, "").value_or("");
            };
            s.strGo_[n] = sub("goto", "scene");
            // The script counts pages from 1: page 3 is stored as 2, and a goto without a page as
            // 0.
            s.strPage_[n] = u.QV_Get_Inst_SubS_Number(pNode, "case", n, "goto", "page", 1) - 1;
            s.strFunc_[n] = sub("func", "name");
            s.strCall_[n] = sub("call", "name");
            s.strIf_[n] = sub("if", "name");
            s.strTag_[n] = sub("tag", "data");
            const bool timeout = option.starts_with(kTimeoutMark);
            // The time-out case is hidden but still takes up its height in the column. If there
            // are several, the last one counts.
            field.setVisible(!timeout);
            s.MyButton[n]->setVisible(!timeout);
            if (timeout) {
                s.iTimeout_ID = n;
                s.iTimeout_Time = timeoutSeconds(option);
            }
        } else {
            j += 114;
        }
        j += 69;
    }

    m_bMulti = false;
    // Taken again after the layout, so that the fade-in counts from the finished box.
    s.iStartTime = getNowTime();
}

void ZmPlayer::QV_Select_Click(const std::string& strID) {
    ZmSelectState& s = *m_pSelect;
    // A stale option left visible after the choice has acted picks nothing.
    if (s.iStartAction != 1) return;
    const auto n = zmToInt(zmReadNumber(strID), 1, ZmSelectState::kCases);
    if (!n) return;
    const auto i = static_cast<size_t>(*n);
    // Set-up hides the cursor, so an id left in strCurrent by an earlier box can't confirm an
    // option on the first tap.
    if (s.MyCursor->visible() && s.strCurrent == strID) {
        choose(s, i);
        return;
    }
    const double top = s.MyHead->visible() ? 190 : 172;
    s.MyCursor->setPosition(200, top + static_cast<double>(*n - 1) * 110 + 31);
    s.MyCursor->setVisible(true);
    s.strCurrent = strID;
}

void ZmPlayer::QV_Render_Select() {
    ZmSelectState& s = *m_pSelect;
    const int64_t now = m_dNowTime;

    if (s.iAction == 0) {
        s.MyRoot->setVisible(true);
        // 150 ms give 50 and 299 ms give 99, so the box counts as shown only after the full 300
        // ms.
        const int64_t percent = fadePercent(now - s.iStartTime);
        s.MyBack->setAlpha(static_cast<double>(percent) / 100);
        if (percent == 100) s.iAction = 1;
    }
    if (s.iAction == 1 && s.iTimeout_ID != 0) {
        const bool dialogShown = m_pUI->m_pExit && m_pUI->m_pExit->visible();
        // Moving the start along by the frame time halts the countdown while the dialog or the
        // system menu is open.
        if (dialogShown || !systemMenuClosed()) s.iStartTime += m_dFrameTime;
        // The start is still that of the fade-in, so its 300 ms count towards the limit. A limit
        // of 0 fires as soon as the box is fully shown.
        if (static_cast<double>(now - s.iStartTime) > s.iTimeout_Time * 1000) {
            choose(s, static_cast<size_t>(s.iTimeout_ID));
        }
    }
    if (s.iAction == 2) {
        // choose leaves the clock alone, so the fade-out needs a start of its own; measured from
        // the old one, it could be over at once.
        s.iStartTime = now;
        s.iAction = 3;
    }
    if (s.iAction == 3) {
        const int64_t percent = fadePercent(now - s.iStartTime);
        s.MyBack->setAlpha(static_cast<double>(100 - percent) / 100);
        if (percent == 100) {
            s.MyRoot->setVisible(false);
            s.iStartTime = now;
            s.iAction = 4;
        }
    }
    if (s.iAction == 4) {
        ZmUtill& u = *m_pUtill;
        u.QV_Goto_Set(s.strGo, s.strPage);
        u.QV_Func_Set(s.strFunc);
        u.QV_Call_Set(s.strCall);
        u.QV_If_Set(s.strIf);
        u.QV_ProcTag(s.strTag);
        // From here on QV_Select_Click ignores taps, and m_bMulti, false since set-up, is turned
        // back on.
        s.iStartAction = 0;
        s.iInitAction = -1;
        m_bMulti = true;
    }
}
