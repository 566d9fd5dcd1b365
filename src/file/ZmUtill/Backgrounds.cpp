// Background pictures for the two slots (a partial picture pasted onto a fresh copy of its base) and
// the wipe masks drawn from the transition mask pictures.

#include "file/SaveFile.h"
#include "file/ZmBackSlot.h"
#include "file/ZmFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Picture.h"
#include "stage/picture/Reduce.h"

namespace {

constexpr int kMaskScale = 4;

std::shared_ptr<stage::Picture> resourcePicture(const stage::Container* resource, const std::string& name) {
    if (!resource) return nullptr;
    if (auto* bitmap = dynamic_cast<stage::Bitmap*>(resource->child(name))) return bitmap->picture();
    return nullptr;
}

}  // namespace

void ZmUtill::QV_Attach_Background(ZmBackSlot& pObj, const std::string& strObject, double iAlpha) {
    ZmPlayer& player = *m_pParent;
    player.m_bGCCheck = true;
    if (player.m_pSav) player.m_pSav->setCGData(strObject, true);

    const ZmInstNode object = QV_Get_Object_Node(strObject);
    const std::string file = object.empty() ? "" : object.nodes.front().child("frame").attribute("load").value();
    const ZmFile* library = player.m_pQvn.get();
    std::shared_ptr<stage::Picture> picture = library ? library->getBitmapdata(file) : nullptr;
    if (!picture) picture = resourcePicture(m_pResource.get(), strObject);
    if (picture && library) {
        if (auto base = library->getBitmapbase(file)) {
            QV_Paste_Part(*base, *picture, library->getBitmapdataX(file), library->getBitmapdataY(file),
                          player.m_iLOW != 0);
            picture = std::move(base);
        }
    }

    // Backgrounds are drawn at the stage's size; one far larger is averaged down once.
    if (picture && (picture->width() > 2 * 1280 || picture->height() > 2 * 720)) {
        if (auto fitted = stage::reduced(*picture, 1280, 720))
            picture = std::make_shared<stage::Picture>(std::move(*fitted));
    }

    auto container = std::make_shared<stage::Container>();
    if (picture) {
        auto bitmap = std::make_shared<stage::Bitmap>(std::move(picture));
        bitmap->setSmoothing(true);
        bitmap->setWidth(1280);
        bitmap->setHeight(720);
        bitmap->setPosition(-640, -360);
        container->addChild(bitmap);
    }
    container->setAlpha(iAlpha);

    if (!pObj.MyRoot) return;
    if (pObj.MyRoot->numChildren() > 2) pObj.MyRoot->removeChildAt(1);
    pObj.MyRoot->insertChild(container, 1);
    pObj.MyBack = std::move(container);
}

void ZmUtill::QV_Attach_Mask(ZmBackSlot& pObj, double iEffect) {
    if (!pObj.MyMask) return;
    pObj.MyMask->removeAllChildren();
    pObj.MyMask->setAlpha(1);
    pObj.MyMask->setVisible(false);

    auto& masks = mask();
    if (masks.empty()) return;
    const auto index = zmToInt(iEffect, 0, static_cast<int64_t>(masks.size()) - 1);
    if (!index) return;
    if (!masks[static_cast<size_t>(*index)]) return;
    // A copy takes the pixels back from the mask's store, so the mask in the list keeps none.
    const stage::Picture source = *masks[static_cast<size_t>(*index)];

    // Converted at the mask's own size; the renderer scales it up with nearest sampling, so each
    // mask point covers a hard block.
    auto alpha = stage::Picture::create(source.width(), source.height(), 0);
    if (!alpha) return;
    alpha->copyChannel(source, source.rect(), {0, 0}, stage::ColorChannel::Red, stage::ColorChannel::Alpha);
    auto bitmap = std::make_shared<stage::Bitmap>(std::make_shared<stage::Picture>(std::move(*alpha)));
    bitmap->setSmoothing(false);
    bitmap->setScaleX(kMaskScale);
    bitmap->setScaleY(kMaskScale);
    pObj.MyMask->addChild(bitmap);
}
