#pragma once
// The menu object: the menu clip with its play bar, the system menu that slides in from the right,
// the panels beside it, the notice banner, gestures and keys, and the confirmation dialog.
//
// Sources in ZmUI/, by theme:
//   Setup.cpp        hand-over of the menu and dialog clips, the wiring of the menu's controls
//   Effects.cpp      the slide effects, the menu-closed test and the panel switch
//   MenuButtons.cpp  the menu and back buttons and the title screen's buttons
//   Extras.cpp       the extras hub and its galleries
//   Backlog.cpp      the backlog panel with its voice replay, and the skip button
//   Help.cpp         the help panel with the unlock-all code, the tips and achievements panels
//   Options.cpp      the options panel and the settings applied at start-up
//   ImageView.cpp    the gallery's picture viewer
//   Touch.cpp        gestures; Keys.cpp the Back and Menu keys and the dialog's No button
//   Notices.cpp      notice strings and the notice banner
//   Dialog.cpp       the confirmation dialog; ChapterLabels.cpp the titles it gives slots and stories
//   Slots.cpp        the save and load panels
//   Warmup.cpp       the panels' art drawn ahead of its first showing

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <memory>
#include <string>
#include <string_view>

#include "file/ZmMenuEffect.h"
#include "file/ZmSoundSlot.h"
#include "stage/display/Clip.h"

class ZmPlayer;
namespace stage {
class Picture;
}
class ZmUtill;
struct ZmImageLayer;
class SaveFile;

class ZmUI {
public:
    explicit ZmUI(ZmPlayer* pParent);

    // Keeps the menu clip: shows it with its panels, viewer, banner and skip button hidden, then
    // hides the whole clip until the first scene starts, and connects its controls once.
    void setMenu(std::shared_ptr<stage::Clip> pMenu);
    // Keeps the dialog clip, centred on the stage and hidden, in mode 0.
    void setExit(std::shared_ptr<stage::Clip> pExit);
    void setExitMode(int iMode);
    // Applies the stored settings to the player's options and the options panel's indicators, and
    // starts drawing the panels' art ahead.
    void setMyData();
    // The page mode the executor reports (1 a text starts, 2 a delay waits for a tap); kept only.
    void setMode(int iMode) { m_iMode = iMode; }

    // Per-frame steps, in this order in the main loop. update decodes one waiting slot thumbnail and
    // draws and uploads a share of the panels' art ahead.
    void update() {
        loadNextThumbnail();
        warmNextPanelParts();
    }
    void titleAction();
    void QV_Notice_Update();

    ZmPlayer* m_pParent;
    std::shared_ptr<stage::Clip> m_pMenu;
    std::shared_ptr<stage::Clip> m_pExit;
    int m_pExitMode = 0;
    ZmMenuEffect m_pMenuEffect;
    std::shared_ptr<ZmUtill> m_pUtill;
    std::shared_ptr<SaveFile> m_pSav;
    double m_pTouchData = 0;  // drag origin
    int m_iCheat = 0;
    std::string m_strCheat, m_strCheat10;
    int m_iMode = 0;
    int64_t m_iNoticeTime = 0;  // runtime clock at which the banner starts sliding down
    int m_iNoticeLine = 0;      // line count of the banner shown: 2 a notice line, 1 an export line
    int m_iPrePage = 0;
    int m_iExtraPage = 0, m_iSaveID = 0, m_iLoadID = 0, m_iEpID = 0, m_iEndID = 0;

    // System menu and slide effects
    // Sources: ZmUI/Effects.cpp, ZmUI/MenuButtons.cpp.
    static constexpr double kMenuParkedX = 1280;  // the system menu off the right edge: closed
    static constexpr double kMenuOpenX = 690;
    static constexpr int64_t kEffectMs = 500;
    // The eight panels, in the order in which the back button picks the one to close (last wins).
    static constexpr std::array<std::string_view, 8> kPanels = {"MySave", "MyLoad", "MyOption",  "MyPre",
                                                                "MyHelp", "MyData", "MyAchieve", "MyCG"};

    // Closed exactly while MySystem stands at x 1280; moving or open counts as open.
    bool isMenuClosed() const;
    bool effectRunning() const { return !m_pMenuEffect.strAction.empty(); }
    // A child of the menu clip by name (a panel, "MySystem", "MyNotice"); null without one.
    stage::Clip* menuChild(std::string_view strName) const;
    // The panel that shows, the last of the back button's order when several do; null for none.
    stage::Clip* shownPanel() const;

    // The panel switch, for every button that opens a panel beside the open system menu. Ignored
    // (false) while the menu is closed or an effect runs. Otherwise the panel shows: at once in place
    // of a panel already shown (every other panel hidden), else sliding in ("OpenMain"); true tells
    // the caller to fill it.
    bool switchPanel(std::string_view strPanel);
    // The system menu and a panel slide in together ("OpenAll"), from the title screen and the
    // swipe up. False, and nothing moves, while an effect runs.
    bool openPanelWithMenu(std::string_view strPanel);
    // Starts an effect unless one runs; an opening effect first shows its panel at alpha 0.
    bool startEffect(const std::string& strAction, stage::Clip* pPanel = nullptr);

    void onMenuMainBtn();
    void onMenuBackBtn();
    // The title screen's script buttons "버튼(1)" to "버튼(4)"; true: the button's own action is not
    // run.
    bool onButtonClick(const ZmImageLayer& pObj, const std::string& strID);
    // The extras hub at its first frame with the gallery and story buttons its unlocks allow.
    void setExtraHub();

    // Extras galleries
    // Sources: ZmUI/Extras.cpp. The shown gallery is the panel's frame (2 pictures … 6 voices).
    void onMenuExtraBtn();
    void onMenuCGBtn();
    void onMenuEndBtn();
    void onMenuSceneBtn();
    void onMenuStoryBtn();
    void onMenuVoiceBtn();
    void onMenuStoryButton(int iStory);  // the hub's extra-story buttons 1 to 3
    void onMenuCGPreBtn();
    void onMenuCGNextBtn();
    // A tap on the grid, hit-tested by the stage position.
    void onMenuCGDetailBtn(double x, double y);
    void fillGallery();
    static std::string storyTitle(int iStory);
    static std::string extraVoiceFile(int64_t iID);
    // The picture viewer: opened with a picture record; a tap that did not drag shows the next
    // picture, and closes the viewer after the last. Sources: ZmUI/ImageView.cpp.
    void setImageView(const std::string& strRecord);
    void onMenuImgBtn();
    static std::string imageClassName(const std::string& strName);

    // Pointer input
    // Sources: ZmUI/Touch.cpp. One call per accepted touch; offsets are start minus now.
    void _onTouchStart();
    void _onTouchMove(double iX, double iY);
    void _onTouchUp();
    void _onTouchDn();
    void _onTouchLeft();
    void _onTouchRight();
    void _onTouchDelay();
    void _onTouchDuble();
    void _onTouchOne();

    // Keys and the dialog's No button
    // Sources: ZmUI/Keys.cpp.
    void _onKeyBack();
    void _onKeyMenu();
    void onExitNoBtn();

    // Notices
    // Sources: ZmUI/Notices.cpp. A notice string's items ("#d=3;#s=5", a page comment): unlocks,
    // character effect sounds and at most one banner line.
    void setNotice(const std::string& strNotice);
    int setNoticeNode(int iCount, const std::string& strType, int64_t iID);
    int setNoticeMsg(int iCount, const std::string& strType, int64_t iID);

    // The runtime clock in ms (the frame clock when the player has no platform clock).
    int64_t nowMs() const;
private:
    void playEffectSound(std::string_view strKind, std::string_view strValue);
    // One unlock item: recorded again when already unlocked, else unlocked with its chained endings.
    int recordUnlock(int iCount, std::string_view strKind, int64_t iID);

public:
    // Sets the click handler of the control at a path in the menu clip ("MySystem.MyBackBtn");
    // setting it again replaces it. A missing control is traced.
    void onClick(std::string_view strPath, stage::PointerHandler handler);
    void onClick(std::string_view strPath, void (ZmUI::*handler)());

    // Confirmation dialog
    // Sources: ZmUI/Dialog.cpp (the modes' texts and Yes), ZmUI/ChapterLabels.cpp (the titles of
    // save slots and extra stories).
    static constexpr int kExitQuit = 1, kExitTitle = 2, kExitSave = 3, kExitLoad = 4, kExitContinue = 5,
                         kExitEnding = 6, kExitEpisode = 7, kExitLow = 8, kExitExtraStory = 10,
                         kExitRecordingBan = 11;
    // Story 14 of the stories gallery is the game's final story, a scene of its own.
    static constexpr int kFinalStory = 14;
    static constexpr const char* kFinalStoryScene = "EXTRA 14";
    void onExitYesBtn();
    void onMenuTitleBtn();
    // The label of a scene's chapter row; the scene name itself when it has none.
    std::string chapterLabel(const std::string& strScene);
    std::string extraStoryTitle(int64_t iStory);
    // Year/month/day hour:minute, no leading zeros.
    static std::string dateText(const std::tm& when);
    std::function<std::tm()> m_fnLocalTime;  // the local clock when empty
    std::optional<std::map<std::string, std::string>> m_pChapterLabels;  // read on first use
    std::optional<std::vector<std::string>> m_pExtraStories;

    // Save and load panels
    // Sources: ZmUI/Slots.cpp.
    void onMenuSaveBtn();
    void onMenuLoadBtn();
    // strButton: "MyPre" or "MyNext" of the panel shown.
    void onMenuPageBtn(const std::string& strButton);
    // strButton: "MyNode1" ... "MyNode6".
    void onMenuSNBtn(const std::string& strButton);
    void onMenuLNBtn(const std::string& strButton);
    void setMenuSaveSlot(int64_t slot);
    void setMenuLoadSlot(int64_t slot);
    // Page 1 with only the forward arrow, its six slots filled.
    void showFirstSlotPage(const std::string& strPanel);
    // A title that is neither "" nor "undefined".
    bool isSlotUsed(int64_t iSlot) const;
    // Decodes the oldest thumbnail still wanted and shows it in its cell.
    void loadNextThumbnail();
    struct ThumbRequest {
        std::string strPanel;
        int iCell;
        int64_t iSlot;
        uint64_t iGeneration;
    };
    std::deque<ThumbRequest> m_pThumbQueue;
    std::map<std::string, std::array<uint64_t, 6>> m_pSlotGeneration;  // by panel, per cell: fills so far

    // Panel art drawn and uploaded by the renderer ahead of its first showing, a share each frame from
    // start-up on: every panel at its frame, and the picture gallery's page with its cells as the
    // gallery will show them. A frame prepares parts until their area passes a sixteenth of the
    // stage. Sources: ZmUI/Warmup.cpp.
    static constexpr double kWarmAreaPerFrame = 1280.0 * 720 / 16;
    void warmPanels();
    void warmNextPanelParts();
    std::deque<std::weak_ptr<stage::Node>> m_pWarmQueue;

    // Backlog panel and skip button
    // Sources: ZmUI/Backlog.cpp.
    struct PreEntry {
        std::string strText, strVoice, strScene;  // voice and scene "" for a line without a voice
    };
    static PreEntry preEntry(const std::string& strEntry);
    void onMenuPreBtn();
    // The list at its newest entries, the last row empty.
    void showNewestBacklog();
    // Fills the backlog's seven rows from m_iPrePage on.
    void onSetPre();
    void onSetPreNode(int iID);
    // A row's replay button: the row's voice from the current scene's archive, at full volume; a
    // second press on the playing row stops it.
    void onMenuPrePlay(int iRow);
    void onMenuPreEnd();
    // Jumps forward within the scene to the next page that needs the player, never past the read mark.
    void onMenuSkipBtn();
    ZmSoundSlot m_pPreVoice;  // the replay: its sound, channel and file

    // Help, tips and achievements
    // Sources: ZmUI/Help.cpp. m_iExtraPage is the page shown, from 0.
    static constexpr std::string_view kCheatCode = "BCCDBCADCB";
    std::string m_strCheatCode{kCheatCode};  // the unlock-all code; a game may set its own
    static char cheatLetter(double y);
    static int tipAt(double x, double y, int iPage);  // the tip id under a list position
    void onMenuHelpBtn();
    void onCheat(double y);
    void onMenuDataBtn();
    void setMenuData();
    // On the list: opens the unlocked tip under the position; on a detail: back to the list.
    void onMenuDataDetail(double x, double y);
    void onMenuDataPage(bool bNext);
    void onMenuAchieveBtn();
    void onMenuAchievePreBtn();
    void onMenuAchieveNextBtn();
    void setMenuAch();

    // Options panel
    // Sources: ZmUI/Options.cpp. Each change is applied to the player and stored at once.
    static constexpr std::array<std::string_view, 4> kVolumeGauges = {"MyBGage", "MyFGage", "MyGHGage", "MyYUGage"};
    void onMenuOptionBtn();
    void onMenuOS1Btn();  // text speed 2 (fast), 1, 0
    void onMenuOS2Btn();
    void onMenuOS3Btn();
    void onMenuOE1Btn();  // auto mode off, on
    void onMenuOE2Btn();
    void onMenuAutoBtn();  // the system menu's auto toggle
    void onMenuOR1Btn();   // full effects, reduced
    void onMenuOR2Btn();
    void onMenuLOW1Btn();  // low resolution off, on: asked through the dialog
    void onMenuLOW2Btn();
    // The volume slider at a stage position: the row from y, the value from x.
    void onMenuOSGBtn(double x, double y);
    static double volumeFromX(double x);
    static double gaugeX(double volume);
    static int volumeRowFromY(double y);  // 0 music, 1 effects, 2 voices G, 3 voices Y

private:
    void wireSystemMenu();
    void wireSlots();
    void fillSlot(const std::string& strPanel, int64_t iSlot);
    void fillSlotPage(const std::string& strPanel);
    void quit();
    void saveSlot(int64_t id);
    // False, with a trace line, when the string names no scene of the script: nothing is loaded.
    bool loadPlay(const std::string& strData);
    void replay(const std::string& strScene, double iPage);
    void replayRecord(const std::string& strRecord);
    void jumpTo(const std::string& strScene, double iPage);
    void stopEffects();
    std::tm localTime() const;
    void wireOptions();
    void wireBacklog();
    void wireHelp();
    void wireExtras();
    std::shared_ptr<stage::Picture> viewPicture(const std::string& strName) const;
    void openGallery(int iFrame);
    int64_t galleryCount(int iFrame) const;
    void fillVoiceCell(stage::Clip& cell, int64_t iID);
    void turnGalleryPage(bool bNext);
    void onVoiceCellTap(double x, double y);
    void exportVoice(int64_t iID);
    bool voicesUnlocked() const;
    bool storyUnlocked(int iStory) const;
    void turnExtraPage(std::string_view strPanel, bool bNext, int iRows, int64_t iCount);
    stage::Clip* preList() const;
    stage::Clip* optionChild(std::string_view strName) const;
    void storeSetting(int iIndex, double value);
    void showOptionIndicators();
    void showAutoFrame(bool bAuto);
    void setTextSpeed(double iSpeed);
    void setAutoMode(bool bAuto);
    void setEffectsOption(double iFX);
    void askLowResolution(double iLow);
};
