// The full-screen picture viewer of the CG gallery: the record's pictures one after another, each
// tap showing the next; a tall picture scrolls with the finger.

#include <string>
#include <vector>

#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/Bitmap.h"
#include "stage/media/ImageLibrary.h"
#include "stage/picture/Picture.h"
#include "file/ZmUI/RecordField.h"

namespace {

// Shows the pictures named in a gallery record as a stack inside the MyImg clip. setImageView
// resolves the names through viewPicture and adds them as children with the first one visible;
// onMenuImgBtn removes the front child and reveals the next, until the empty viewer is hidden. The
// stack is the only record of progress: child 0 is the picture on screen.
constexpr int kStageWidth = 1280, kStageHeight = 720;

void replaceFirst(std::string& text, std::string_view what, std::string_view with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        // Empty parts are kept and the result has at least one element: "a|" gives "a" and "", and
        // an empty text gives one empty string.
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

// A picture narrower than the stage sits centred on a black stage-sized canvas.
std::shared_ptr<stage::Picture> onStageCanvas(std::shared_ptr<stage::Picture> picture) {
    // Pictures at least as wide as the stage pass unchanged, so a tall one keeps its full height
    // for scrolling. An 800 by 600 picture lands at (240, 60) on the canvas.
    if (picture->width() >= kStageWidth) return picture;
    auto canvas = stage::Picture::create(kStageWidth, kStageHeight, 0xFF000000);
    // If the canvas cannot be made the picture is still shown, just not centred.
    if (!canvas) return picture;
    canvas->copyPixels(*picture, {0, 0, picture->width(), picture->height()},
                       {(kStageWidth - picture->width()) / 2, (kStageHeight - picture->height()) / 2}, true);
    return std::make_shared<stage::Picture>(std::move(*canvas));
}

}  // namespace

std::string ZmUI::imageClassName(const std::string& strName) {
    std::string name = "c_" + strName;
    // replaceFirst changes a single match, so up to four hyphens and one bracket of each kind are
    // turned into underscores. "ev-01(a).png" becomes "c_ev_01_a_"; a fifth hyphen would stay.
    for (int i = 0; i < 4; ++i) replaceFirst(name, "-", "_");
    for (std::string_view c : {"(", ")", "[", "]"}) replaceFirst(name, c, "_");
    replaceFirst(name, ".png", "");
    replaceFirst(name, ".jpg", "");
    return name;
}

std::shared_ptr<stage::Picture> ZmUI::viewPicture(const std::string& strName) const {
    ZmPlayer& player = *m_pParent;
    if (!player.m_pPakClass || !player.m_pQvn) return nullptr;
    const std::string cls = imageClassName(strName);
    std::string file;
    // The record gives names without an extension. The class suffix decides it, _j for .jpg and _p
    // for .png, with .jpg tried first; a name with neither class yields no picture.
    if (player.m_pPakClass->hasClass(cls + "_j")) {
        file = strName + ".jpg";
    } else if (player.m_pPakClass->hasClass(cls + "_p")) {
        file = strName + ".png";
    } else {
        return nullptr;
    }
    ZmFile& catalogue = *player.m_pQvn;
    std::shared_ptr<stage::Picture> picture = catalogue.getBitmapdata(file);
    if (!picture) return nullptr;
    // When a base exists the loaded picture is just a part of the whole: it is pasted at its
    // catalogue offset and the base is what gets shown.
    if (std::shared_ptr<stage::Picture> base = catalogue.getBitmapbase(file)) {
        ZmUtill::QV_Paste_Part(*base, *picture, catalogue.getBitmapdataX(file), catalogue.getBitmapdataY(file),
                               player.m_iLOW == 1);
        picture = base;
    }
    return onStageCanvas(std::move(picture));
}

void ZmUI::setImageView(const std::string& strRecord) {
    stage::Clip* viewer = menuChild("MyImg");
    if (!viewer) return;
    // Drops what an earlier viewing left behind; otherwise child 0 would be an old picture and the
    // new ones would stay hidden behind it.
    viewer->removeAllChildren();
    viewer->setVisible(true);
    for (const std::string& name : splitAtBars(zmRecordField(strRecord, 2))) {
        std::shared_ptr<stage::Picture> picture = viewPicture(name);
        if (!picture) continue;
        auto bitmap = std::make_shared<stage::Bitmap>(std::move(picture));
        bitmap->setSmoothing(true);
        // Goes by the number of children, not the position in the record, so if the first name
        // cannot be loaded the second picture becomes the visible one.
        bitmap->setVisible(viewer->numChildren() == 0);
        viewer->addChild(bitmap);
    }
    // onMenuImgBtn ignores taps when there is no child, so an empty viewer left visible could not
    // be dismissed by tapping.
    if (viewer->numChildren() == 0) viewer->setVisible(false);
}

void ZmUI::onMenuImgBtn() {
    stage::Clip* viewer = menuChild("MyImg");
    stage::Node* first = viewer ? viewer->childAt(0) : nullptr;
    // The tap counts only while the picture's y still equals m_pTouchData, so a picture that has
    // been scrolled away from it is not turned.
    if (!first || first->y() != m_pTouchData) return;
    // Read before the removal, which may free the node. The next picture takes over this position,
    // so the equality test above can hold for it too.
    const double y = first->y();
    viewer->removeChild(first);
    if (stage::Node* next = viewer->childAt(0)) {
        next->setY(y);
        next->setVisible(true);
    } else {
        viewer->setVisible(false);
    }
}
