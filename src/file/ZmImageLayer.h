#pragma once
// The layer record of an image instruction or a call image.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/ZmLayer.h"
#include "stage/display/Node.h"
#include "stage/display/TextField.h"

struct ZmImageLayer : ZmLayer {
    std::shared_ptr<stage::Node> MyImg;  // a child of MyView named strID
    std::string strEx;                   // "input", "timer", "button", "output" or ""
    double iExActive = 0;
    bool bReserve = false;               // kept through render resets
    std::optional<std::string> ifo_ID;   // leave effect; set only on call images
    int iActionTag = 0;                  // 1 on a record that a show tag built by running its instruction again

    // Image layers and motion: the set-up's geometry, timing and frame animation
    // (ZmPlayer/Image.cpp, ZmUtill/Pictures.cpp).
    std::shared_ptr<stage::Node> MyBack;  // "input", "output", "timer": the widget's background
    int iDepth = 0;
    int64_t iDelayTime = 0;
    double iX = 0, iY = 0;  // final centre
    double iW = 0, iH = 0;  // final size
    double iPast_X = 0, iPast_Y = 0;
    double iCloth = 0, iFace = 0;
    std::string strInvert;  // "w", "h", "wh" or ""
    double ifi_x = 0, ifi_y = 0, ifi_w = 0, ifi_h = 0, ifi_d = 0;
    std::string strfi_o = "none";
    double ifo_x = 0, ifo_y = 0, ifo_w = 0, ifo_h = 0, ifo_d = 0;
    std::string strfo_o = "none";
    std::optional<int64_t> ifo_Time;  // call image: ms after its entrance before it leaves
    std::string strExClickSound;
    int iAni_Play = 0;  // 0 none, 1 once, 2 loop
    int iPage = 0;      // frame count
    int iAni_page = 0;  // current frame
    int iAni_frame = 0; // rendered frames counted
    std::vector<int64_t> pAniDelay;  // cumulative, for the frames the object lists
    std::vector<int> pAniFile;       // picture per listed frame, -1 for an empty frame

    // Any frame below iPage: the frames past the object's list last no time and show the pictures
    // after its last one, so the tables never grow with the frame count.
    int64_t aniDelay(int iFrame) const {
        if (iFrame >= 0 && static_cast<size_t>(iFrame) < pAniDelay.size()) return pAniDelay[static_cast<size_t>(iFrame)];
        return pAniDelay.empty() ? 0 : pAniDelay.back();
    }
    int aniFile(int iFrame) const {
        if (iFrame < 0) return -1;
        if (static_cast<size_t>(iFrame) < pAniFile.size()) return pAniFile[static_cast<size_t>(iFrame)];
        int pictures = 0;
        for (auto it = pAniFile.rbegin(); it != pAniFile.rend(); ++it)
            if (*it >= 0) {
                pictures = *it + 1;
                break;
            }
        return pictures + iFrame - static_cast<int>(pAniFile.size());
    }

    // Script buttons, input boxes and countdowns: the actions of the instruction's button child
    // (ZmPlayer/Widgets.cpp, ZmPlayer/Buttons.cpp).
    std::string strExGo;
    std::string strExPage = "1";  // buttons: as written; input boxes and countdowns: written - 1
    std::string strExEffect;
    std::string strExVar;
    std::string strExCall;
    std::string strExIf;
    std::string strExTag;
    std::string strExInput;
    int iTounchCount = 0;
    std::optional<stage::Point> localXY;  // where a drag began, stage pixels

    // Widget parts after the background, by child position (ZmUtill/Widgets.cpp).
    std::string strWidget;  // the kind the parts were made for
    std::shared_ptr<stage::Node> MyTitleBack;
    std::shared_ptr<stage::Node> MyInputBack;
    std::shared_ptr<stage::TextField> MyTitle;
    std::shared_ptr<stage::TextField> MyDetail;
    std::shared_ptr<stage::TextField> MyText;
    std::shared_ptr<stage::TextField> MyInput;
    std::shared_ptr<stage::TextField> MyEnd;
    std::shared_ptr<stage::Node> MyOK;
    std::shared_ptr<stage::TextField> MyVarName;  // output panel: the names column
    std::string strVarName;                       // input box: the object's var text
    std::vector<std::shared_ptr<stage::TextField>> MyVarValue;
    std::vector<std::shared_ptr<stage::TextField>> MyVarCenter;
    std::vector<std::shared_ptr<stage::Node>> MyVarBack;
    std::shared_ptr<stage::TextField> MyTimer;
    double iOutputTop = 0;        // output panel: where the rows begin
    std::string strOutputShown;  // output panel: the values its rows show
    double iCount = 0;      // countdown: seconds
    bool bTimer = false;    // counting
    bool bInit = false;     // laid out
    bool bFire = false;     // at 0, its actions waiting for a text to finish
    std::optional<int64_t> iTime;  // clock base
};
