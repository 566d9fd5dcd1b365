// What the show and hide tags run of images: the nearest image instruction of that name, run
// again; and the character frame hooks of the editor-drawn character clips.

#include <algorithm>
#include <array>
#include <string_view>

#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmUtill.h"
#include "stage/display/Clip.h"

namespace {

// Last page that the forward search in QV_Render_Again tries.
constexpr int kLastPage = 999;

// The last match on the page wins; a page that is missing or has no match gives a null node, which
// keeps the search going.
pugi::xml_node lastImageNamed(pugi::xml_node page, const std::string& name) {
    pugi::xml_node found;
    for (auto inst : page.children("image"))
        if (name == inst.attribute("name").value()) found = inst;
    return found;
}

// The game's character objects; each also has a large form, the same id followed by "_대".
constexpr std::array<std::string_view, 3> kCharacters = {"obj_haneul", "obj_yuna", "obj_minjun"};
constexpr std::array<std::string_view, 3> kSwordFlashes = {"검광r", "검광b", "검광y"};

// Both the normal and the large form of a character give the same index, and any other id gives
// -1.
int characterOf(const std::string& id) {
    for (size_t i = 0; i < kCharacters.size(); ++i)
        if (id == kCharacters[i] || id == std::string(kCharacters[i]) + "_대") return static_cast<int>(i);
    return -1;
}

int frameOf(double value) { return static_cast<int>(zmToInt(value, 1, 100000).value_or(1)); }

}  // namespace

bool ZmUtill::QV_Is_Character(const std::string& strID) { return characterOf(strID) >= 0; }

// Sets the clothes on the nested clip MyEx, and the face on MyRoot and the body. A negative iCloth
// or iFace leaves that part as it is. Clothes are set for any id whose clip has these children,
// faces only for known characters.
void ZmUtill::QV_Set_Character(const std::shared_ptr<stage::Node>& pImg, const std::string& strID, double iCloth,
                               double iFace) {
    auto* body = dynamic_cast<stage::Clip*>(pImg.get());
    if (!body) return;
    // Flashes play from their first frame and ignore clothes and face.
    if (std::find(kSwordFlashes.begin(), kSwordFlashes.end(), strID) != kSwordFlashes.end()) {
        body->gotoAndPlay(1);
        return;
    }
    auto* face = body->childAs<stage::Clip>("MyRoot");
    if (auto* cloth = face ? face->childAs<stage::Clip>("MyEx") : nullptr; cloth && iCloth >= 0)
        cloth->gotoAndStop(frameOf(iCloth + 1));
    if (iFace < 0) return;
    const int character = characterOf(strID);
    if (character < 0) return;
    auto among = [&](std::initializer_list<double> faces) {
        return std::find(faces.begin(), faces.end(), iFace) != faces.end();
    };
    // Some faces need the second body frame; the third character's body frame is left alone.
    if (character == 0) body->gotoAndStop(among({16, 35}) ? 2 : 1);
    if (character == 1) body->gotoAndStop(among({16, 17, 25, 26, 35, 36}) ? 2 : 1);
    // Faces below 11 share frame 1 and later ones count on from there: 11 gives frame 1, 12 gives
    // 2, 16 gives 6.
    if (face) face->gotoAndStop(iFace < 11 ? 1 : frameOf(iFace - 10));
}

// Showing and hiding run the same instruction again; only showing sets iActionTag on the resulting
// layer.
void ZmUtill::QV_Render_View(const std::string& strID) {
    if (auto image = QV_Render_Again(strID)) image->iActionTag = 1;
}

void ZmUtill::QV_Render_Hide(const std::string& strID) { QV_Render_Again(strID); }

// Looks on the current page, then back to page 0, then forward. From page 5 the order is 5, 4 to
// 0, 6 to 999, so any earlier page beats a later one. Returns null when no page has the name.
std::shared_ptr<ZmImageLayer> ZmUtill::QV_Render_Again(const std::string& strID) {
    const double current = m_pParent->m_iPage;
    pugi::xml_node inst = lastImageNamed(page(current), strID);
    for (double p = current - 1; !inst && p >= 0; --p) inst = lastImageNamed(page(p), strID);
    for (double p = current + 1; !inst && p <= kLastPage; ++p) inst = lastImageNamed(page(p), strID);
    if (!inst) return nullptr;
    auto image = m_pParent->QV_Inst_XML_Image(ZmInstNode::of(inst));
    if (image) scenes::storeImage(*m_pParent, image);
    return image;
}
