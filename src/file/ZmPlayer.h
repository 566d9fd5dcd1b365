#pragma once
// The player object: one display container at the stage origin holding every layer of the scene,
// and the hub of all shared state. The menu, the runtime library, the package reader and the
// progress store read and write these public fields directly.
//
// Sources, by theme, in ZmPlayer/:
//   Fields.cpp          defaults, paths, owned records
//   DisplayTree.cpp     the display tree and the owned objects
//   Load.cpp            start-up: script, side files, masks, fonts, progress store
//   Activation.cpp      leaving and returning to the foreground, the Back and Menu keys
//   Update.cpp          the main loop; Debug.cpp the debug variable panel
//   Scene.cpp           the scene machine; Page.cpp page entry (ScenePages.h their shared steps)
//   Inst.cpp            the instruction executor
//   TextBox.cpp         set-up of a content instruction; Typewriter.cpp the renderer's walk
//   Backgrounds.cpp     background transitions
//   Image.cpp           image layers and motion
//   Select.cpp          the choice box
//   Music.cpp           music and sound playback
//   Capture.cpp         the save-slot thumbnail
//   Touch.cpp           pointer input
//   Widgets.cpp, Buttons.cpp  script buttons, input boxes, output panels and countdowns
//   Pending.cpp         entry points whose bodies come with later issues

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "file/ZmBackSlot.h"
#include "file/ZmFile.h"
#include "file/ZmHotspot.h"
#include "file/ZmImageLayer.h"
#include "file/ZmInstNode.h"
#include "file/ZmLayer.h"
#include "file/ZmMaskLoader.h"
#include "file/ZmSelectState.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmTextState.h"
#include "file/ZmVariable.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/Container.h"
#include "stage/picture/Glow.h"
#include "stage/picture/Picture.h"
#include "stage/sys/Folders.h"
#include "stage/sys/Random.h"

class ZmUtill;
class ZmUI;
class Croud;
class SaveFile;
class MyParticle;

namespace stage {
class AudioBackend;
class Channel;
class ClipLibrary;
class Clock;
class ImageLibrary;
class NetworkInterfaces;
class Picture;
class Renderer;
class Sound;
class Timers;
class ZipArchive;
}  // namespace stage

class ZmPlayer : public stage::Container {
public:
    // Create with std::make_shared: the player is a display node.
    explicit ZmPlayer(const stage::Folders& folders);
    // What the full player needs from the platform besides its folders.
    struct Platform {
        stage::ClipLibrary& clips;  // the application's clips; outlives the player
        stage::Clock& clock;
        std::string server;                             // the resource server's address
        std::function<void()> quit;                     // ends the application
        std::function<void(const std::string&)> trace;  // stderr when empty
        stage::AudioBackend* audio = nullptr;           // music and effects; silent when null
        stage::Timers* timers = nullptr;                // one-shot timers on the frame clock
        stage::Renderer* renderer = nullptr;            // slot thumbnails, render quality; black and untouched without it
        std::shared_ptr<const stage::NetworkInterfaces> network = nullptr;  // the installer's; the system's when null
        bool debugTrace = false;                        // the developer's trace lines (ZELMOR_TRACE)
    };
    // Also builds the display tree from the application's clips and creates the downloader and the
    // menu object.
    ZmPlayer(const stage::Folders& folders, Platform platform);
    ~ZmPlayer() override;

    // Start-up, once, after construction and before the player is shown.
    void load(std::shared_ptr<ZmFile> pack);
    void setFontSize(double size);

    // Entry points of the platform's events and of the display tree's handlers.
    void update();
    void _onKeyBack();
    void _onKeyMenu();
    void _onAct();
    void _onDeact();
    // One-shot, a second after _onAct: the current page is entered again.
    void _onActDelayed();
    void _onTouchBegin(double stageX, double stageY);
    void _onTouchMove(double stageX, double stageY);
    void _onTouchEnd(double stageX, double stageY);
    // A press the platform took away (focus lost, the window left): the touch ends unclassified.
    void _onTouchCancel();
    void onConfirm();
    void QV_Select_Click(const std::string& strID);

    // The developer's log: a line only while debugging is asked for (m_bTrace).
    void trace(const std::string& line) const;
    // A failure the user must know of (an unreadable file, play that cannot start): always a line.
    void report(const std::string& line) const;

    // Accessors: each returns the field itself.
    pugi::xml_document& getXML() { return qvscript; }
    std::vector<std::shared_ptr<ZmLayer>>& getLayer() { return m_pLayer; }
    std::shared_ptr<stage::Container>& getView() { return m_pView; }
    std::vector<std::shared_ptr<stage::Picture>>& getMask() { return m_pMask; }
    std::shared_ptr<stage::Container>& getResource() { return m_pResource; }
    std::vector<ZmVariable>& getVar() { return m_pVar; }
    std::string& getFont() { return m_strFont; }
    std::string& getScene() { return m_strScene; }
    double& getPage() { return m_iPage; }
    double& getInst() { return m_iInst; }
    double& getInstTotal() { return m_iInstTotal; }
    double& getPageTotal() { return m_iPageTotal; }
    int64_t& getTextPos() { return m_pText->iPosAction; }

    void setScene(std::string name) { m_strScene = std::move(name); }  // "" starts the jump protocol
    void setSceneNext(std::string name) { m_strSceneNext = std::move(name); }
    void setPage(double n) { m_iPage = n; }
    void setPageNext(double n) { m_iPageNext = n; }
    void setInst(double n) { m_iInst = n; }
    // Cancels a pending jump: back to the scene last entered.
    void resetScene() { m_strScene = m_strSceneNext = m_strSceneTmp; }
    void resetPage() { m_iPageNext = m_iPage; }
    // The 0-based page the next scene start begins at: m_iPageNext when it is a page number, else 0
    // (never set, not a number, negative or infinite).
    int64_t pageNextStart() const;

    stage::ClipLibrary* m_pClips = nullptr;  // the application's clips; null without a display tree
    std::function<void(const std::string&)> m_fnTrace;
    bool m_bTrace = false;  // trace lines on: Platform.debugTrace, m_bDebug or "debug.xml" of type "debug"
    stage::Folders m_pFolders;  // where the side files lie; set with the display tree

    // Constants.
    int m_iMode = 1;  // device path layout
    std::string m_strMarket = "google";
    int m_iXMLVersion = 1;
    std::string m_strVersion = "1";
    bool m_bDebug = false;

    // Folders, each ending in "/".
    std::string m_pMaskPath;
    std::string m_pSoundPath;
    std::string m_pBgmPath;   // old media folder
    std::string m_pSDPath;    // media folder
    std::string m_pDownPath;  // export folder
    std::string m_pSavPath;

    // Owned objects and documents.
    std::shared_ptr<ZmFile> m_pQvn;
    pugi::xml_document qvscript;
    pugi::xml_document dbscript;
    pugi::xml_document txscript;
    std::shared_ptr<SaveFile> m_pSav;
    std::shared_ptr<ZmUtill> m_pUtill;
    std::shared_ptr<ZmUI> m_pUI;
    std::shared_ptr<Croud> m_pCroud;
    std::shared_ptr<MyParticle> m_pParticle;
    std::shared_ptr<stage::ZipArchive> m_pVoiceLib;
    std::string m_strVoiceScene;
    std::shared_ptr<stage::ZipArchive> m_pVoiceExtra;
    std::shared_ptr<stage::ImageLibrary> m_pPakClass;  // the image library once loaded

    // Scene cursor and jump protocol.
    std::string m_strScene;
    std::string m_strSceneNext = "intro";
    std::string m_strSceneTmp;
    std::string m_strScenePre;
    double m_iPage = 0;
    double m_iPageNext = std::numeric_limits<double>::quiet_NaN();
    double m_iInst = 0;
    double m_iInstTotal = std::numeric_limits<double>::quiet_NaN();
    double m_iPageTotal = std::numeric_limits<double>::quiet_NaN();
    double m_iSceneEffect = std::numeric_limits<double>::quiet_NaN();  // unset
    bool m_bSceneInit = true;
    double m_iSceneStep = std::numeric_limits<double>::quiet_NaN();  // unset
    bool m_bScenePlay = false;
    int m_iState = 1;  // 1 running, 2 halted
    bool m_bMulti = true;
    bool m_bMenuLoad = false;
    std::string m_strLast;
    std::vector<pugi::xml_node> m_pList_Background;
    std::vector<pugi::xml_node> m_pList_Image;

    // Clocks, milliseconds.
    int64_t m_dNowTime = 0;
    int64_t m_dFrameTime = 0;
    int64_t m_dStartTime = 0;
    int64_t m_dInstTimer = 0;

    // Options.
    double m_iBody_Speed = 1;
    double m_iBody_Event = 0;
    double m_iFX = 0;
    double m_iLOW = 0;
    double m_iVolumeB = 0.5;
    double m_iVolumeF = 1;
    double m_iVolumeGH = 1;
    double m_iVolumeYU = 1;
    double m_iVolumeEX1 = 1;
    bool m_bSkipRead = true;

    // Layers and display objects.
    std::vector<std::shared_ptr<ZmLayer>> m_pLayer;  // by depth; null is empty
    std::shared_ptr<ZmTextState> m_pText;
    std::shared_ptr<ZmSelectState> m_pSelect;
    std::shared_ptr<ZmBackSlot> m_pBack_1;
    std::shared_ptr<ZmBackSlot> m_pBack_2;
    std::shared_ptr<stage::Container> m_pView;
    std::shared_ptr<stage::Container> m_pEmoticon;
    std::shared_ptr<stage::Container> m_pResource;
    std::vector<std::shared_ptr<stage::Picture>> m_pMask;  // by mask number; null until loaded
    ZmMaskLoader m_pMaskLoader;
    std::shared_ptr<stage::Clip> m_pFullBack;
    std::shared_ptr<stage::Button> m_pEvent;
    double m_iEvent_Type = 0;
    bool m_bEvent_Pre = false;
    std::vector<ZmHotspot> m_pEventObject;
    std::shared_ptr<stage::Clip> m_pSkipMode;
    std::shared_ptr<stage::Clip> m_pCursor;
    std::shared_ptr<stage::Clip> m_pLoading;
    int m_iLoading = 1;
    stage::GlowFilter m_pMyFilter_Black;
    stage::GlowFilter m_pMyFilter_White;
    std::shared_ptr<stage::Clip> m_pDebug;
    double m_iDebug = -1;

    // Text and font.
    std::string m_strFont;
    double m_iDefaultFontsize = 18;
    double m_iNormalFontsize = 18;

    // Sound and voice.
    std::shared_ptr<ZmSoundSlot> m_pBGM;
    std::shared_ptr<ZmSoundSlot> m_pFX;
    std::shared_ptr<ZmSoundSlot> m_pFXUI;
    std::shared_ptr<ZmSoundSlot> m_pVoice;
    bool m_bBgmLoad = false;

    // Variables and backlog.
    std::vector<ZmVariable> m_pVar;
    std::vector<std::string> m_pLog;  // oldest first

    // Input.
    double m_iTouch_Active = 1;
    double m_iTouch_Mode = 0;
    double m_iTouch_X = 0;
    double m_iTouch_Y = 0;
    int64_t m_iTouch_TimeNow = 0;
    int64_t m_iTouch_TimePast = 0;
    bool m_iTouch_Confirm = false;
    bool m_iTouch_One = false;
    bool m_bSkipMode = false;

    // Other.
    bool m_bGCCheck = false;
    bool m_bActive = true;

    // Main loop
    // Sources: ZmPlayer/Update.cpp (the frame step, the clock, the image library, the memory check),
    // ZmPlayer/Debug.cpp (the debug variable panel), ZmPlayer/Pending.cpp (entry points whose bodies
    // come with their own issues).
    static constexpr int64_t kMemoryLimit = int64_t{190} * 1024 * 1024;  // bytes in use before a collection

    // Samples the frame clock: m_dFrameTime since the last sample, then m_dNowTime.
    int64_t getNowTime();
    bool checkImport(const std::string& strID);
    void completePak(std::shared_ptr<stage::ImageLibrary> pPak);
    void QV_Set_XML(const std::string& strScene);
    void QV_Inst_XML();
    void QV_Render_XML();
    // The debug variable panel: made when m_bDebug is set; a press acts by its x on the player.
    void addDebugPanel();
    void onDebug(double x);

    stage::Clock* m_pClock = nullptr;  // the platform's; set with the display tree
    stage::Timers* m_pTimers = nullptr;  // the platform's; set with the display tree
    bool m_bPakStart = false;          // the image library load has been tried
    std::function<int64_t()> m_fnMemory;  // bytes in use; the private memory when empty

    // Text box
    // Sources: ZmPlayer/TextBox.cpp (set-up of a content instruction), ZmPlayer/Typewriter.cpp (the
    // renderer's walk and its content branch).
    void QV_Set_Text(const ZmInstNode& pNode);
    void QV_Render_Text();

    // Pointer input
    // Sources: ZmPlayer/Touch.cpp (gestures, the click catcher, hotspots).
    enum class Gesture : uint8_t { SwipeUp, SwipeDown, SwipeLeft, SwipeRight, Hold, DoubleTap, Tap };
    // The class of a finished touch: offsets are start minus end, held is its duration, sinceLast the
    // time since the previous gesture ended.
    static Gesture touchGesture(double offsetX, double offsetY, int64_t held, int64_t sinceLast);
    void _onTouchOne();
    // The id of a hotspot under the pointer; the list turns so that the next scan starts after it.
    std::optional<std::string> checkEventObject();
    void deleteEventObject(const std::string& strID);
    void deleteEventObjectAll();
    // Closed exactly while the menu's MySystem stands at x 1280.
    bool systemMenuClosed() const;
    void onButtonClickID(const std::string& strID, const std::string& strType);
    double m_iPointer_X = 0, m_iPointer_Y = 0;  // the last pointer position on the stage

    // Scene machine
    // Sources: ZmPlayer/Scene.cpp (scene changes, voice archives, title calls), ZmPlayer/Page.cpp
    // (page entry, page comments, unlock notices).
    void QV_Set_Inst(double iPage);
    void QV_Comment_Proc(const std::string& strComment);
    // r in [0, 1).
    double random();
    // The title voice channel of the menu's options panel.
    struct TitleVoice {
        std::shared_ptr<stage::Sound> MySound;
        std::shared_ptr<stage::Channel> MyCh;
        std::string strFile;
    };
    TitleVoice m_pTitleVoice;
    stage::AudioBackend* m_pAudio = nullptr;  // the platform's; no title calls without it
    std::function<double()> m_fnRandom;       // the player's own source when empty
    stage::Random m_pRandom;

    // Instruction executor
    // Sources: ZmPlayer/Inst.cpp; the builders in ZmPlayer/Backgrounds.cpp, ZmPlayer/Image.cpp and
    // ZmPlayer/Select.cpp.
    std::shared_ptr<ZmBackSlot> QV_Inst_XML_Back(const ZmInstNode& pNode);
    std::shared_ptr<ZmImageLayer> QV_Inst_XML_Image(const ZmInstNode& pNode);
    // Full-screen black at iPercent / 100.
    void QV_Effect_Back_Full(double iPercent, double iEffect);
    // Sets the choice box up for the switch instruction at the cursor.
    void QV_Inst_XML_Select(const ZmInstNode& pNode);

    // Background transitions
    // Sources: ZmPlayer/Backgrounds.cpp (QV_Inst_XML_Back, QV_Effect_Back_Full and this).
    // The renderer's background branch: advances the running transition stored at that depth.
    void QV_Render_Back(ZmBackSlot& pBack, size_t iDepth);
    // End of background transitions.

    // Choice box
    // Sources: ZmPlayer/Select.cpp (the switch instruction's set-up, the taps, the renderer's
    // choice branch).
    // One frame of the running choice: fade-in, time-out, fade-out, then the chosen case's actions.
    void QV_Render_Select();
    // End of the choice box's block.

    // Image layers and motion
    // Sources: ZmPlayer/Image.cpp (the image instruction's set-up, the renderer's image branch).
    // One frame of an image record: its frame animation, then its automatic leave or its transition.
    void QV_Render_Image(ZmImageLayer& pImage, size_t iDepth);

    // Script buttons, input boxes and countdowns
    // Sources: ZmPlayer/Widgets.cpp (set-up, layout at the end of an entrance, the countdown step),
    // ZmPlayer/Buttons.cpp (presses, gesture tags, the input box's OK, the action sequence).
    // The widget parts and the actions of the button child, when the image instruction is issued.
    void QV_Set_Widget(ZmImageLayer& pImage, const ZmInstNode& pNode);
    // At the end of an entrance: the widget laid out; an input box's field filled and focused.
    void QV_Render_Widget(ZmImageLayer& pImage);
    // The countdown branch of the renderer; false when the record is not counting.
    bool QV_Render_Timer(ZmImageLayer& pImage);
    // Every frame: output panels follow their variables; a waiting action runs.
    void QV_Render_Widget_Step(ZmImageLayer& pImage);
    void onButtonClick(const stage::PointerEvent& e);
    void onButtonUp(const stage::PointerEvent& e);
    void onInputClick(const std::string& strID);
    // Refused: "다음 쪽" found the text still typing and nothing ran; Away: a jump that leaves the page.
    enum class ExAction : uint8_t { Done, Refused, Away };
    ExAction QV_Button_Action(ZmImageLayer& pImage, double iPage);
    // Gives an input field the keyboard focus (null takes it away); the entry class sets it.
    std::function<void(const std::shared_ptr<stage::TextField>&)> m_fnFocus;

    // Music and sound playback
    // Sources: ZmPlayer/Music.cpp (the renderer's music and sound branches).
    void QV_Render_BGM(ZmSoundSlot& pBGM);
    void QV_Render_Sound(ZmSoundSlot& pFX);

    // Save-slot thumbnail
    // Sources: ZmPlayer/Capture.cpp.
    // Writes "<id>.jpg" (356 x 200, quality 90) of the scene layers into the save folder, slots 1 to 36.
    void onCapture(int64_t id);
    // The backgrounds, the images, the current text box and a waiting choice box, at 356 x 200.
    stage::Picture captureScene();
    stage::Renderer* m_pRenderer = nullptr;  // the platform's; set with the display tree
    std::function<void()> m_fnQuit;           // the platform's; set with the display tree
};
