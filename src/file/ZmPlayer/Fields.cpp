/*
 * Fills the part of the player that needs no platform: folder paths, text outlines, layer and
 * sound state, and the root containers. The fuller constructor delegates here first and then hangs
 * these same objects into the display tree. The view and resource containers must be made before
 * ZmUtill, which gets the player in its constructor.
 */
#include "file/ZmPlayer.h"

#include "file/ZmNumber.h"
#include "file/ZmUtill.h"

namespace {

// Callers append names directly, so the text must end in one slash: "/data" becomes "/data/", and
// an empty path becomes "/".
std::string folderText(const std::filesystem::path& folder) {
    std::string text = folder.generic_string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

stage::GlowFilter outline(uint32_t color) {
    stage::GlowFilter glow;
    glow.color = color;
    glow.alpha = 1;
    glow.blurX = 2;
    glow.blurY = 2;
    glow.strength = 1;
    glow.quality = 1;
    return glow;
}

}  // namespace

ZmPlayer::ZmPlayer(const stage::Folders& folders) {
    const std::string application = folderText(folders.application);
    const std::string storage = folderText(folders.storage);
    const std::string documents = folderText(folders.documents);
    m_pMaskPath = application + "mask/";
    m_pSoundPath = application + "sound/";
    m_pBgmPath = storage + "quorvel/r81/bgm/";
    m_pSDPath = documents + "quorvel/r81/bgm/";
    m_pDownPath = documents + "quorvel/";
    m_pSavPath = storage + "quorvel/r81/save/";

    m_pMyFilter_Black = outline(0x000000);
    m_pMyFilter_White = outline(0xFFFFFF);

    m_pText = std::make_shared<ZmTextState>();
    // The text box becomes slot 0, which is why image layers must use depth 1 or more.
    m_pLayer.push_back(m_pText);
    m_pSelect = std::make_shared<ZmSelectState>();
    m_pBack_1 = std::make_shared<ZmBackSlot>();
    m_pBack_2 = std::make_shared<ZmBackSlot>();

    // The runtime library keeps these very objects from its construction on.
    m_pView = std::make_shared<stage::Container>();
    m_pView->setName("MyView");
    m_pResource = std::make_shared<stage::Container>();

    m_pUtill = std::make_shared<ZmUtill>(this);

    m_pBGM = std::make_shared<ZmSoundSlot>();
    m_pFX = std::make_shared<ZmSoundSlot>();
    m_pFXUI = std::make_shared<ZmSoundSlot>();
    m_pVoice = std::make_shared<ZmSoundSlot>();
}

ZmPlayer::~ZmPlayer() = default;

int64_t ZmPlayer::pageNextStart() const {
    return zmToInt(m_iPageNext, 0, std::numeric_limits<int64_t>::max()).value_or(0);
}
