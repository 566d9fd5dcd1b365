// The display objects of image layers: plain pictures with their hidden animation frames, buttons
// with a picture per state and the containers of the widget types; partial pictures pasted onto a
// fresh base; the frame-animation tables.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Bitmap.h"
#include "stage/display/Button.h"
#include "stage/picture/Picture.h"

namespace {

// Load name of a frame that shows no picture; QV_Set_Ani files it as -1.
constexpr const char* kEmptyFrame = "__Empty__";

// Reads the object's first node only; an unknown object gives an empty list.
std::vector<pugi::xml_node> framesOf(const ZmInstNode& object) {
    std::vector<pugi::xml_node> frames;
    if (object.empty()) return frames;
    for (auto frame : object.nodes.front().children("frame")) frames.push_back(frame);
    return frames;
}

// An index past the end gives an empty name, which cataloguePicture treats as having no picture.
std::string frameFile(const std::vector<pugi::xml_node>& frames, size_t i) {
    return i < frames.size() ? frames[i].attribute("load").value() : "";
}

double frameDelay(const ZmUtill& utill, const std::vector<pugi::xml_node>& frames, size_t i) {
    return i < frames.size() ? utill.QV_Str_To_Number(frames[i].attribute("delay").value(), 0) : 0;
}

// A bitmap centred on its parent's origin.
std::shared_ptr<stage::Bitmap> centred(std::shared_ptr<stage::Picture> picture) {
    auto bitmap = std::make_shared<stage::Bitmap>(std::move(picture));
    bitmap->setSmoothing(true);
    // A 100 by 60 picture is placed at -50, -30. A bitmap without a picture is allowed and stays
    // at the origin.
    if (const auto& pic = bitmap->picture()) bitmap->setPosition(-pic->width() / 2.0, -pic->height() / 2.0);
    return bitmap;
}

// The resource container's loader of that name: its picture, if it holds one.
std::shared_ptr<stage::Picture> loaderPicture(const stage::Container* resource, const std::string& name) {
    if (!resource) return nullptr;
    stage::Node* loader = resource->child(name);
    if (auto* bitmap = dynamic_cast<stage::Bitmap*>(loader)) return bitmap->picture();
    // The loader may also be a container, whose first child then has to be the bitmap.
    if (auto* box = dynamic_cast<stage::Container*>(loader))
        if (auto* bitmap = dynamic_cast<stage::Bitmap*>(box->childAt(0))) return bitmap->picture();
    return nullptr;
}

// The catalogue's picture of a file; a partial picture comes pasted onto a fresh base.
std::shared_ptr<stage::Picture> cataloguePicture(ZmPlayer& player, const std::string& file, bool paste) {
    if (file.empty() || !player.m_pQvn) return nullptr;
    ZmFile& catalogue = *player.m_pQvn;
    std::shared_ptr<stage::Picture> picture = catalogue.getBitmapdata(file);
    if (!picture || !paste) return picture;
    std::shared_ptr<stage::Picture> base = catalogue.getBitmapbase(file);
    // Without a base the part is used alone, unpasted.
    if (!base) return picture;
    ZmUtill::QV_Paste_Part(*base, *picture, catalogue.getBitmapdataX(file), catalogue.getBitmapdataY(file),
                           player.m_iLOW != 0);
    return base;
}

// A frame's picture for a button state: the catalogue's, else the loader of that frame.
std::shared_ptr<stage::Picture> buttonFrame(ZmPlayer& player, const stage::Container* resource,
                                            const std::vector<pugi::xml_node>& frames, size_t i,
                                            const std::string& object) {
    if (auto picture = cataloguePicture(player, frameFile(frames, i), false)) return picture;
    // Frame 0 is the loader named like the object, frame 1 has "__ex__1" added, and so on.
    return loaderPicture(resource, i == 0 ? object : object + "__ex__" + std::to_string(i));
}

// Each call builds new nodes, so the up and hit states can show one picture without sharing a
// node.
std::shared_ptr<stage::Node> stateOf(const std::shared_ptr<stage::Picture>& picture) {
    auto state = std::make_shared<stage::Container>();
    state->addChild(centred(picture));
    return state;
}

}  // namespace

// Replaces a rectangle of pBase, in place, with pPart. In low mode the offsets are halved and
// rounded down, 25 to 12 and -3 to -2, while the pictures are taken at the size they have.
void ZmUtill::QV_Paste_Part(stage::Picture& pBase, const stage::Picture& pPart, double iX, double iY, bool bLow) {
    if (bLow) {
        iX = std::floor(iX / 2);
        iY = std::floor(iY / 2);
    }
    // A part that lies wholly beside its base changes nothing of it.
    const auto x = zmToInt(iX, -static_cast<int64_t>(pPart.width()), pBase.width());
    const auto y = zmToInt(iY, -static_cast<int64_t>(pPart.height()), pBase.height());
    if (!x || !y) return;
    const stage::IntPoint at{static_cast<int>(*x), static_cast<int>(*y)};
    // Cleared first, so that nothing of the base is left beneath the part's transparent pixels.
    pBase.fillRect({at.x, at.y, pPart.width(), pPart.height()}, 0);
    pBase.copyPixels(pPart, pPart.rect(), at, true);
}

// Keeps the view's children in rising depth, which is worked out from their names. The node goes
// before the first child of the same or greater depth: among 10, 12, 12, 15 a new 12 gets index 1,
// beneath the other two.
void ZmUtill::QV_Insert_By_Depth(const std::shared_ptr<stage::Node>& pImg, int iDepth) {
    if (!m_pView) return;
    // Taken out before the count and the search, so the node neither shifts the index nor is
    // compared with itself.
    if (pImg->parent() == m_pView.get()) m_pView->removeChild(pImg.get());
    int index = m_pView->numChildren();
    for (int i = 0; i < m_pView->numChildren(); ++i)
        if (QV_Get_View_Depth(m_pView->childAt(i)->name()) >= iDepth) {
            index = i;
            break;
        }
    m_pView->insertChild(pImg, index);
}

// Builds the display object that pImage.strEx asks for, then places, names and inserts it. A
// missing picture does not stop it: the object is still made, with an empty bitmap. Without a view
// the object is returned but belongs to no parent.
std::shared_ptr<stage::Node> ZmUtill::QV_Attach_Img(ZmImageLayer& pImage, const std::string& strObject,
                                                    const std::string& strID, int iDepth, double iAlpha,
                                                    double iX, double iY) {
    ZmPlayer& player = *m_pParent;
    player.m_bGCCheck = true;
    if (player.m_pSav) player.m_pSav->setCGData(strObject, true);

    const auto frames = framesOf(QV_Get_Object_Node(strObject));
    const stage::Container* resource = m_pResource.get();
    std::shared_ptr<stage::Node> image;

    if (pImage.strEx == "button") {
        auto button = std::make_shared<stage::Button>();
        const auto up = buttonFrame(player, resource, frames, 0, strObject);
        // A state without a file of its own borrows from the one before: with only two frames,
        // down looks like over, and with one frame all states look like up.
        const auto over = frameFile(frames, 1).empty() ? up : buttonFrame(player, resource, frames, 1, strObject);
        const auto down = frameFile(frames, 2).empty() ? over : buttonFrame(player, resource, frames, 2, strObject);
        button->setUpState(stateOf(up));
        button->setOverState(stateOf(over));
        button->setDownState(stateOf(down));
        button->setHitState(stateOf(up));
        button->setEnabled(true);
        button->setUseHandCursor(true);  // armed
        button->setAlpha(1);  // whatever alpha is asked for
        image = button;
    } else if (pImage.strEx == "input" || pImage.strEx == "output" || pImage.strEx == "timer") {
        auto back = std::make_shared<stage::Container>();
        back->setName("MyImg");
        if (pImage.strEx == "input") {
            // The input background comes from the clip library, not from the object's frames, and
            // stays empty if there is none.
            if (player.m_pClips)
                if (auto art = player.m_pClips->make("input_back")) back->addChild(art);
        } else {
            // The catalogue is asked only for objects with exactly one frame; all others go
            // straight to the resource loader.
            auto picture = frames.size() == 1 ? cataloguePicture(player, frameFile(frames, 0), false) : nullptr;
            if (!picture) picture = loaderPicture(resource, strObject);
            back->addChild(centred(picture));
        }
        auto box = std::make_shared<stage::Container>();
        box->addChild(back);
        box->setAlpha(iAlpha);
        // Only these widget types hand their background to the record.
        pImage.MyBack = back;
        image = box;
    } else {
        auto box = std::make_shared<stage::Container>();
        // Only plain pictures ask for pasting, so a partial one arrives here already set into its
        // base.
        auto first = frames.size() == 1 ? cataloguePicture(player, frameFile(frames, 0), true) : nullptr;
        if (!first) first = loaderPicture(resource, strObject);
        box->addChild(centred(first));
        // Adds the further frames hidden, up to the first missing number. As the first bitmap is
        // always added, even without a picture, child j is frame j.
        for (int j = 1;; ++j) {
            auto further = loaderPicture(resource, strObject + "__ex__" + std::to_string(j));
            if (!further) break;
            auto bitmap = centred(further);
            bitmap->setVisible(false);
            box->addChild(bitmap);
        }
        box->setAlpha(iAlpha);
        image = box;
    }
    image->setPosition(iX, iY);
    // The name has to be right before the node joins the view, since later insertions read its
    // depth from it.
    image->setName(strID);
    QV_Insert_By_Depth(image, iDepth);
    return image;
}

// Resets the animation state of the record and builds its two tables, one entry per listed frame.
// They are cleared before the early return, so an object with one page or none keeps nothing of
// the previous one.
void ZmUtill::QV_Set_Ani(ZmImageLayer& pImage, const std::string& strObject) {
    const ZmInstNode object = QV_Get_Object_Node(strObject);
    pImage.iAni_Play = static_cast<int>(zmToInt(QV_Get_Inst_Node_Number(object, "play", 0), 0, 2).value_or(0));
    // The clamp turns a negative count into 0 and a huge one into INT32_MAX; a value that is not a
    // number passes through it and becomes 0 on the next line.
    const double page = std::clamp(QV_Get_Inst_Node_Number(object, "page", 0), 0.0, double{INT32_MAX});
    pImage.iPage = static_cast<int>(zmToInt(page, 0, INT32_MAX).value_or(0));
    pImage.iAni_page = 0;
    pImage.iAni_frame = 0;
    pImage.pAniDelay.clear();
    pImage.pAniFile.clear();
    if (pImage.iPage <= 1) return;
    // Only the listed frames go into the tables; the record answers for the others.
    const auto frames = framesOf(object);
    const size_t listed = std::min(frames.size(), static_cast<size_t>(pImage.iPage));
    double total = 0;
    int pictures = 0;
    for (size_t i = 0; i < listed; ++i) {
        total += frameDelay(*this, frames, i);
        // Stores running totals, not single delays: 100, 50, 200 become 100, 150, 350.
        pImage.pAniDelay.push_back(zmToInt(total, 0, INT64_MAX).value_or(0));
        // Numbers only the frames with a picture: picture, empty, picture gives 0, -1, 1.
        pImage.pAniFile.push_back(frameFile(frames, i) == kEmptyFrame ? -1 : pictures++);
    }
}

// An object without a click sound gets an empty name, which also clears one left from before.
void ZmUtill::QV_Set_Button(ZmImageLayer& pImage, const std::string& strObject) {
    pImage.strExClickSound = QV_Get_Inst_Node_String(QV_Get_Object_Node(strObject), "clicksound", "").value_or("");
}
