// The installer dialog: its messages and its three buttons.

#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"

// Disarms because a message that waits for the user must not time out. m_iAction is left alone, so
// callers set the state themselves.
void Croud::errorMsg(int, const std::string& strMsg, bool bExit, bool bOk, bool bDown) {
    showMsg(strMsg, bExit, bOk, bDown);
    disarm();
}

// Progress and installing lines keep the time-out armed, so they do not go through errorMsg.
void Croud::showMsg(const std::string& strMsg, bool bExit, bool bOk, bool bDown) {
    if (!m_pCroudMsg) return;
    if (auto* text = m_pCroudMsg->childAs<stage::TextField>("MyText")) text->setHtmlText(strMsg);
    // All three buttons are set each time, so one shown by an earlier message can't linger. A
    // child the clip lacks is skipped.
    const std::pair<const char*, bool> buttons[] = {{"MyExit", bExit}, {"MyOk", bOk}, {"MyDown", bDown}};
    for (const auto& [name, shown] : buttons)
        if (auto* button = m_pCroudMsg->child(name)) button->setVisible(shown);
    m_pCroudMsg->setVisible(true);
}

void Croud::hideMsg() {
    if (m_pCroudMsg) m_pCroudMsg->setVisible(false);
}

void Croud::connectButtons() {
    if (!m_pCroudMsg) return;
    const std::pair<const char*, void (Croud::*)()> buttons[] = {
        {"MyExit", &Croud::onClickExit}, {"MyOk", &Croud::onClickOk}, {"MyDown", &Croud::onClickDown}};
    for (const auto& [name, handler] : buttons) {
        if (auto* button = m_pCroudMsg->child(name)) {
            // The member pointer is copied into the lambda, since the array it comes from is gone
            // when the click arrives.
            button->setHandler(stage::PointerKind::Click, [this, handler = handler](const stage::PointerEvent&) { (this->*handler)(); });
        } else {
            trace(std::string("installer dialog: no button ") + name);
        }
    }
}

// Counts positions in the whole list, not just missing files: index 4 of 12 entries gives "5/12)
// ", and numbers can jump over files already present.
std::string Croud::progressText(const std::string& tail) const {
    return std::string(croudmsg::kProgressHead) + std::to_string(m_iDownFileID + 1) + "/" +
           std::to_string(m_iDownFileCount) + ") " + tail;
}

void Croud::onClickDown() {
    // The network is tested again because it may have gone since the offer. On failure the state
    // stays at 3 and only Exit is shown.
    if (!checkNetwork()) {
        errorMsg(0, std::string(croudmsg::kDownloadNetwork), true, false, false);
        return;
    }
    m_iAction = 5;
    errorMsg(0, std::string(croudmsg::kStartLine), false, false, false);
}

void Croud::onClickOk() {
    // The next update() goes on to scrambling the files.
    m_iAction = 7;
    hideMsg();
    disarm();
}

void Croud::onClickExit() {
    if (m_platform.quit) m_platform.quit();
}
