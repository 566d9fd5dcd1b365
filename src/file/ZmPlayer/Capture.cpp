// The save-slot thumbnail: the scene layers as they stand, without menus and dialogs, drawn at
// 356 x 200 and written as a baseline JPEG beside the slot file.

#include <span>

#include "file/ZmPlayer.h"
#include "stage/picture/Codec.h"
#include "stage/render/Renderer.h"
#include "stage/sys/Files.h"

namespace {

constexpr int kThumbWidth = 356;
constexpr int kThumbHeight = 200;
constexpr int kQuality = 90;
constexpr double kScale = 356.0 / 1280.0;

}  // namespace

stage::Picture ZmPlayer::captureScene() {
    std::optional<stage::Picture> thumb = stage::Picture::create(kThumbWidth, kThumbHeight, 0);
    if (!m_pRenderer) return std::move(*thumb);
    std::vector<stage::Node*> layers{m_pBack_1->MyRoot.get(), m_pBack_2->MyRoot.get(), m_pView.get()};
    if (m_pText->MyRoot && static_cast<double>(m_pText->iInitAction) == m_iInst) layers.push_back(m_pText->MyRoot.get());
    if (m_pSelect->MyRoot && m_pSelect->MyBack && m_pSelect->MyBack->alpha() > 0 && m_pSelect->iAction == 1) {
        layers.push_back(m_pSelect->MyRoot.get());
    }
    // Each layer as it stands on the stage; the player sits at the stage origin.
    const stage::Matrix toThumb = stage::Matrix::scaling(kScale, kScale) * matrixTo(nullptr);
    for (stage::Node* layer : layers) {
        if (!layer || !layer->visible()) continue;
        const stage::Picture drawn = m_pRenderer->renderToPicture(*layer, toThumb, kThumbWidth, kThumbHeight, 0);
        thumb->copyPixels(drawn, drawn.rect(), {0, 0}, true);
    }
    return std::move(*thumb);
}

void ZmPlayer::onCapture(int64_t id) {
    if (id < 1 || id > 36) return;
    const std::vector<uint8_t> jpeg = stage::encodeJpeg(captureScene(), kQuality);
    const std::string file = m_pSavPath + std::to_string(id) + ".jpg";
    // A thumbnail that cannot be written must not leave an older picture beside the new slot.
    if (jpeg.empty() || !stage::files::writeWhole(file, std::span(jpeg))) {
        report("save: could not write the thumbnail " + file);
        stage::files::remove(file);
    }
}
