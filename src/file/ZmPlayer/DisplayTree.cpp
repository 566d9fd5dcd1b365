// The display tree, built bottom to top, and the objects the player owns beside it.

#include <iostream>
#include <string>

#include "MyParticle.h"
#include "file/Croud.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/clips/ClipLibrary.h"

namespace {

// A symbol the library lacks has already been traced; an empty stand-in keeps the tree whole.
std::shared_ptr<stage::Clip> asClip(stage::NodePtr made) {
    // A null node fails the cast too, so callers can use the result without a check.
    if (auto clip = std::dynamic_pointer_cast<stage::Clip>(made)) return clip;
    return std::make_shared<stage::Clip>();
}

std::shared_ptr<stage::Button> asButton(stage::NodePtr made) {
    if (auto button = std::dynamic_pointer_cast<stage::Button>(made)) return button;
    return std::make_shared<stage::Button>();
}

// Hands the node back with its type kept, so making, naming and storing fit in one expression.
template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> node, std::string name) {
    node->setName(std::move(name));
    return node;
}

std::shared_ptr<stage::TextField> textField(std::string name) {
    auto field = named(std::make_shared<stage::TextField>(), std::move(name));
    field->setSelectable(false);
    return field;
}

// The root sits at the stage centre, so scaling or turning it works about the middle. Its children
// are moved back by the same amount, 640 - 640 = 0 and 360 - 360 = 0, which puts their origin at
// the stage's top left corner. MyMask is added last and lies above MyBlack.
void backSlot(ZmBackSlot& slot, std::string name) {
    slot.MyRoot = named(std::make_shared<stage::Container>(), std::move(name));
    slot.MyRoot->setPosition(640, 360);
    slot.MyRoot->setBlendMode(stage::BlendMode::Normal);
    slot.MyBlack = named(std::make_shared<stage::Container>(), "MyBlack");
    slot.MyBlack->setPosition(-640, -360);
    slot.MyMask = named(std::make_shared<stage::Container>(), "MyMask");
    slot.MyMask->setPosition(-640, -360);
    slot.MyRoot->addChild(slot.MyBlack);
    slot.MyRoot->addChild(slot.MyMask);
}

}  // namespace

// The delegated constructor runs first, so the paths, filters, state objects, m_pView and m_pUtill
// exist by now. The order of the addChild calls is the stacking order: whatever is added later
// covers what came before and gets the pointer first. Pointers to the clip library and the clock
// are kept, so both must outlive the player.
ZmPlayer::ZmPlayer(const stage::Folders& folders, Platform platform) : ZmPlayer(folders) {
    stage::ClipLibrary& clips = platform.clips;
    m_pClips = &clips;
    m_fnTrace = platform.trace;
    // Set before the first clip is made, so that trace() already works while the tree is built.
    m_bTrace = platform.debugTrace || m_bDebug;
    m_pClock = &platform.clock;
    m_pAudio = platform.audio;
    m_pTimers = platform.timers;
    m_pRenderer = platform.renderer;
    m_fnQuit = platform.quit;
    m_pFolders = folders;

    backSlot(*m_pBack_1, "MyBack_1");
    backSlot(*m_pBack_2, "MyBack_2");
    addChild(m_pBack_1->MyRoot);
    addChild(m_pBack_2->MyRoot);

    addChild(m_pView);
    m_pEmoticon = named(std::make_shared<stage::Container>(), "MyEmoticon");
    addChild(m_pEmoticon);

    // The callbacks hold the player and the clip library by reference, so the particles must not
    // call them once either is gone.
    MyParticle::Platform particles{.clock = m_pClock,
                                   .random = [this] { return random(); },
                                   .makeArt = [&clips](const std::string& symbol) { return clips.make(symbol); }};
    m_pParticle = named(std::make_shared<MyParticle>(-1, std::move(particles)), "MyParticle");
    addChild(m_pParticle);

    // The text box.
    ZmTextState& text = *m_pText;
    text.MyRoot = named(std::make_shared<stage::Container>(), "MyText");
    text.MyRoot->setVisible(false);
    text.MyBack = named(asClip(clips.make("MyTextbox")), "MyBack");
    text.MyBack->setAlpha(1);
    text.MyHead = named(asClip(clips.make("MyHeadbox")), "MyHead");
    text.MyHead->setVisible(false);
    text.MyTest = textField("MyTest");
    text.MyTestCursor = textField("MyTestCursor");
    // These two stay hidden and size themselves to their text, so their width can be read as a
    // measure.
    for (const auto& measure : {text.MyTest, text.MyTestCursor}) {
        measure->setVisible(false);
        measure->setAutoSize(stage::AutoSize::Left);
    }
    text.MyText = textField("MyText");
    text.MyText->setVisible(false);
    text.MyText_Body = textField("MyText_Body");
    text.MyText_Line = textField("MyText_Line");
    for (const auto& field : {text.MyText, text.MyText_Body, text.MyText_Line}) {
        field->setFilters({m_pMyFilter_Black});
    }
    // The masks stay out of the tree; they are placed in the text box's space.
    text.MyText_Body->setMask(asClip(clips.make("MyTextMask")));
    text.MyText_Line->setMask(asClip(clips.make("MyTextMask")));
    text.MyMouse = named(asClip(clips.make("MyMouse")), "MyMouse");
    text.MyMouse->setVisible(false);
    // The list runs from bottom to top: the box lies under the texts, and MyMouse lies over them.
    for (const stage::NodePtr& child : std::initializer_list<stage::NodePtr>{
             text.MyBack, text.MyHead, text.MyTest, text.MyTestCursor, text.MyText, text.MyText_Body,
             text.MyText_Line, text.MyMouse}) {
        text.MyRoot->addChild(child);
    }
    addChild(text.MyRoot);

    // The choice box, part one.
    ZmSelectState& select = *m_pSelect;
    // The root takes its place in the stack here, below the installer dialog. The children added
    // to it in part two stay at that level, however late they come.
    select.MyRoot = named(std::make_shared<stage::Container>(), "MySelect");
    select.MyRoot->setVisible(false);
    select.MyBack = named(asClip(clips.make("MySelectBack")), "MyBack");
    select.MyRoot->addChild(select.MyBack);
    addChild(select.MyRoot);

    // The installer dialog; the downloader starts at once.
    auto croudMsg = named(asClip(clips.make("MyCroudMsg")), "MyCroudMsg");
    addChild(croudMsg);
    // The downloader reads the music paths in its constructor call, which the delegated
    // constructor has already filled, and it needs its dialog clip to exist.
    m_pCroud = std::make_shared<Croud>(m_strMarket, m_iXMLVersion, m_strVersion, m_pBgmPath, m_pSDPath, croudMsg,
                                       platform.server, platform.clock,
                                       Croud::Platform{platform.quit, [this](const std::string& line) { trace(line); },
                                                       platform.network});

    // The choice box, part two.
    select.MyHead = textField("MyHead");
    select.MyHead->setPosition(90, 50);
    select.MyHead->setWidth(580);
    select.MyHead->setHeight(60);
    select.MyRoot->addChild(select.MyHead);
    // Cases count from 1, so index 0 of MyButton and MySelect is not filled here. The rows are 56
    // apart: button 1 stands at y 230 and button 2 at 286. The id is captured by value because the
    // string ends with each pass of the loop.
    for (int i = 1; i <= ZmSelectState::kCases; ++i) {
        const std::string id = std::to_string(i);
        auto onClick = [this, id](const stage::PointerEvent&) { QV_Select_Click(id); };
        auto button = named(asButton(clips.make("MySelectButton")), "MyButton" + id);
        button->setPosition(409, 174 + 56 * i);
        button->setHandler(stage::PointerKind::Click, onClick);
        select.MyButton[i] = button;
        select.MyRoot->addChild(button);
    }
    // A second loop puts every label above every button. A label covers part of its button and
    // would take the click there, so it carries the same handler. Label 1 stands at y 245, 15
    // below the top of its button.
    for (int i = 1; i <= ZmSelectState::kCases; ++i) {
        const std::string id = std::to_string(i);
        auto field = textField("MySelect" + id);
        field->setPosition(125, 189 + 56 * i);
        field->setWidth(870);
        field->setHeight(66);
        field->setHandler(stage::PointerKind::Click, [this, id](const stage::PointerEvent&) { QV_Select_Click(id); });
        select.MySelect[i] = field;
        select.MyRoot->addChild(field);
    }
    // Added last, so the cursor is drawn over the buttons and labels.
    select.MyCursor = named(asClip(clips.make("MySelectCursor")), "MyCursor");
    select.MyCursor->setVisible(false);
    select.MyRoot->addChild(select.MyCursor);

    m_pSkipMode = named(asClip(clips.make("MySkipMode")), "MySkipMode");
    m_pSkipMode->setPosition(640, 360);
    m_pSkipMode->setVisible(false);
    addChild(m_pSkipMode);

    // Lies over the scene, the text and the choice box, but starts hidden and fully transparent.
    m_pFullBack = named(asClip(clips.make("MyBlack")), "MyFullBack");
    m_pFullBack->setVisible(false);
    m_pFullBack->setAlpha(0);
    addChild(m_pFullBack);

    m_pCursor = named(asClip(clips.make("MyCursor")), "MyCursor");
    m_pCursor->gotoAndStop(1);
    m_pCursor->setVisible(false);
    m_pCursor->setMouseEnabled(false);  // the ripple of the last touch never takes the next one
    addChild(m_pCursor);

    // The click catcher.
    m_pEvent = named(asButton(clips.make("MyButton")), "MyEvent");
    m_pEvent->setVisible(false);
    // The hotspot test needs the press position, and the catcher hears the press before the player.
    m_pEvent->setHandler(stage::PointerKind::Press, [this](const stage::PointerEvent& e) {
        m_iPointer_X = e.stageX;
        m_iPointer_Y = e.stageY;
        onConfirm();
    });
    m_bEvent_Pre = false;
    addChild(m_pEvent);
    // Has to follow the adding of m_pEvent, because the panel is inserted at that node's index
    // plus one.
    if (m_bDebug) addDebugPanel();

    // The menu object with its menu and dialog.
    m_pUI = std::make_shared<ZmUI>(this);
    auto menu = named(asClip(clips.make("MyMenu")), "MyMenu");
    addChild(menu);
    m_pUI->setMenu(menu);
    if (stage::Node* playBar = menu->find("MyMainBase")) playBar->setVisible(false);
    auto exit = named(asClip(clips.make("MyExit")), "MyExit");
    addChild(exit);
    m_pUI->setExit(exit);

    m_pLoading = named(asClip(clips.make("MyLoading")), "MyLoading");
    m_pLoading->setPosition(640, 360);
    m_pLoading->setVisible(false);
    addChild(m_pLoading);

    m_bActive = true;
    m_iLoading = 1;
}

// Filtered by m_bTrace, unlike report(), which lets a line through in every run; failures such as
// an unwritten thumbnail go straight to report().
void ZmPlayer::trace(const std::string& line) const {
    if (m_bTrace) report(line);
}

// Falls back to the error stream when the platform gave no trace function, so no line is lost.
void ZmPlayer::report(const std::string& line) const {
    if (m_fnTrace) {
        m_fnTrace(line);
    } else {
        std::cerr << "zelmor: " << line << '\n';
    }
}
