// Page entry: what the earlier pages of the scene left on screen is restored at once, so that a page
// reached by a jump, a load or a re-entry looks as if those pages had been played. Also the page
// comment: a voice line for the page's text, a notice string or the flower particles.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MyParticle.h"
#include "file/SaveFile/NumberList.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

namespace {

// Not-a-number ids count as earlier pages.
bool onEarlierPage(pugi::xml_node element, double iPage) {
    const double id = zmReadNumber(element.parent().attribute("id").value());
    return std::isnan(id) || id < iPage;
}

void restoreBackground(ZmPlayer& player, std::shared_ptr<ZmBackSlot> back, pugi::xml_node element) {
    if (!back) return;
    back->iActionTime = 0;
    scenes::storeLayer(player, scenes::layerSlot(*player.m_pUtill, element.attribute("name").value()),
                       std::move(back));
}

void restoreImage(ZmPlayer& player, std::shared_ptr<ZmImageLayer> image) {
    if (!image) return;
    image->iActionTime = 0;
    image->iDelayTime = 0;
    scenes::storeImage(player, std::move(image));
}

// "928-1" reads as 9281; a sign in front stays a sign.
double voiceId(std::string text) {
    for (size_t i = 1; i < text.size();) {
        if (text[i] == '-') text.erase(i, 1);
        else ++i;
    }
    return zmReadNumber(text);
}

bool knownSpeaker(std::string_view speaker) {
    return speaker == "y" || speaker == "g" || speaker == "gf" || speaker == "g_out" || speaker == "m";
}

bool has(pugi::xml_node element, const char* attribute) { return *element.attribute(attribute).value() != '\0'; }

}  // namespace

pugi::xml_node scenes::backgroundToRestore(const std::vector<pugi::xml_node>& list, double iPage) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!onEarlierPage(*it, iPage)) continue;
        if (has(*it, "fadeout") || !has(*it, "fadein")) return {};
        return *it;
    }
    return {};
}

std::vector<pugi::xml_node> scenes::imagesToRestore(const std::vector<pugi::xml_node>& list, double iPage) {
    std::vector<std::string_view> seen;
    std::vector<pugi::xml_node> shown;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!onEarlierPage(*it, iPage)) continue;
        const std::string_view name = it->attribute("name").value();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        if (!has(*it, "fadeout")) shown.push_back(*it);
    }
    return shown;
}

void ZmPlayer::QV_Set_Inst(double iPage) {
    m_pUtill->QV_Render_Reset(false, false);
    m_iPage = iPage;
    m_iInst = 0;

    const pugi::xml_node background = scenes::backgroundToRestore(m_pList_Background, iPage);
    if (background) restoreBackground(*this, QV_Inst_XML_Back(ZmInstNode::of(background)), background);
    for (auto image : scenes::imagesToRestore(m_pList_Image, iPage))
        restoreImage(*this, QV_Inst_XML_Image(ZmInstNode::of(image)));

    const pugi::xml_node page = scenes::page(scenes::scene(qvscript, m_strScene), iPage);
    m_iPage = iPage;
    m_iInst = 0;
    m_iInstTotal = scenes::elementCount(page);
    m_bMulti = true;
    m_dInstTimer = 0;
    m_pText->iInitAction = -1;
    m_pText->MyRoot->setVisible(false);

    // Unlike a page advance, entry keeps the speaker of a page without comment.
    const std::string comment = page.attribute("comment").value();
    if (!comment.empty()) {
        QV_Comment_Proc(comment);
    } else {
        m_pParticle->setParticleType(-1);
    }
    scenes::postPageNotices(*this, true);

    scenes::clearTextFields(*m_pText);
    m_pText->MyMouse->setVisible(false);
    m_pEvent->setVisible(false);
    m_pUtill->QV_Reset_Page_Reserve();

    // The restored objects take no time: two passes put them in their end state before the frame.
    QV_Render_XML();
    QV_Render_XML();
}

void ZmPlayer::QV_Comment_Proc(const std::string& strComment) {
    const std::string_view comment = strComment;
    if (comment.starts_with("@movie")) return;
    if (comment == "@파티클=꽃") {
        m_pParticle->setParticleType(MyParticle::kFlower);
        return;
    }
    if (comment.starts_with("#")) {
        m_pUI->setNotice(strComment);
        return;
    }
    if (!comment.starts_with("@")) return;

    const std::string_view line = comment.substr(1, comment.find(';') - 1);
    const size_t equals = line.find('=');
    const std::string_view speaker = line.substr(0, equals);
    const double id = equals == std::string_view::npos
                          ? std::numeric_limits<double>::quiet_NaN()
                          : voiceId(std::string(line.substr(equals + 1)));
    const std::string_view prefix = speaker.substr(0, 5);
    const bool voiced = !std::isnan(id) && id != 0 && knownSpeaker(prefix);
    m_pVoice->strChar = voiced ? std::string(prefix) : "";
    m_pVoice->strID = savefile::numberText(id);
}
