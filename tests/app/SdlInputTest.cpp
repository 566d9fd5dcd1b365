/*
 * Feeds hand-built SDL events through SdlInput::translate and compares the StageInput list that
 * comes out. One SdlInput carries state from event to event: the window size behind the letterbox
 * mapping, a pending press, the finger that owns the pointer, the activation state and a redraw
 * request. The order of events therefore matters, and tests that need a fresh state build a new
 * object. The last test also hands the translated inputs to a Stage through deliverToStage and
 * records what a shape receives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "stage/app/SdlInput.h"
#include "stage/display/Shape.h"

namespace stage {
namespace {

// A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a touch; the default 0
// stands for a real mouse.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so 0.5 in a 1280 pixel wide window is x
// 640.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event keyDown(SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// One event may add no input, one or several, so the results are gathered in a single list. The
// state stays in input, and a second feed on the same object continues where the first ended.
std::vector<StageInput> feed(SdlInput& input, std::initializer_list<SDL_Event> events) {
    std::vector<StageInput> out;
    for (const SDL_Event& e : events) input.translate(e, out);
    return out;
}

// Whole StageInput values are compared, so fields that a kind does not use must match too:
// Key::Back and an empty text are the expected fillers here.
StageInput at(InputKind kind, double x, double y) { return {kind, x, y, Key::Back, {}}; }
StageInput bare(InputKind kind) { return {kind, 0, 0, Key::Back, {}}; }
StageInput key(Key k) { return {InputKind::Key, 0, 0, k, {}}; }

TEST(SdlInput, MapsTheMouseThroughTheLetterbox) {
    SdlInput input(1920, 720, 1280, 720);  // bars of 320 on both sides
    auto out = feed(input, {mouseMotion(320, 0), mouseButton(SDL_MOUSEBUTTONDOWN, 960, 360),
                            mouseMotion(1700, 700), mouseButton(SDL_MOUSEBUTTONUP, 1700, 700)});
    // The 320 pixel bar is taken off x: 960 becomes 640 and 1700 becomes 1380. The latter is
    // beyond the stage width of 1280 and is still reported unclamped.
    EXPECT_EQ(out, (std::vector<StageInput>{at(InputKind::Move, 0, 0), at(InputKind::Down, 640, 360),
                                            at(InputKind::Move, 1380, 700), at(InputKind::Up, 1380, 700)}));
}

TEST(SdlInput, FollowsAResize) {
    SdlInput input(1280, 720, 1280, 720);
    // The resize itself yields no input but changes the mapping of what follows: at 640x360 the
    // scale is 0.5, so (320, 180) becomes (640, 360).
    auto out = feed(input, {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360), mouseMotion(320, 180)});
    EXPECT_EQ(out, (std::vector<StageInput>{at(InputKind::Move, 640, 360)}));
}

TEST(SdlInput, TheFirstFingerOwnsThePointer) {
    SdlInput input(1280, 720, 1280, 720);
    // Finger 1 takes the pointer, so the down, motion and up of finger 2 are dropped until finger
    // 1 lifts. The mouse release with the touch id is dropped as well; otherwise it would end the
    // press early. After finger 1 is up, the next down of finger 2 starts a new press at (0, 0).
    auto out = feed(input, {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
                            finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 1, 0.25f, 0.5f),
                            mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID),
                            finger(SDL_FINGERUP, 2, 0.2f, 0.2f), finger(SDL_FINGERUP, 1, 0.25f, 0.5f),
                            finger(SDL_FINGERDOWN, 2, 0.0f, 0.0f)});
    EXPECT_EQ(out, (std::vector<StageInput>{at(InputKind::Down, 640, 360), at(InputKind::Move, 320, 360),
                                            at(InputKind::Up, 320, 360), at(InputKind::Down, 0, 0)}));
}

TEST(SdlInput, LosingThePointerWhilePressedCancelsThePress) {
    for (Uint8 what : {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SdlInput input(1280, 720, 1280, 720);
        auto out = feed(input, {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), windowEvent(what),
                                mouseButton(SDL_MOUSEBUTTONUP, 10, 10)});
        // The count is a lower bound because losing the focus also reports a Deactivate, which
        // must come after the Cancel.
        ASSERT_GE(out.size(), 2u) << int(what);
        EXPECT_EQ(out[0], at(InputKind::Down, 10, 10));
        EXPECT_EQ(out[1], bare(InputKind::Cancel)) << int(what);
        // The button comes up after the press has already been cancelled. Passing that release on
        // would end the same press twice.
        for (const StageInput& i : out) EXPECT_NE(i.kind, InputKind::Up) << "release after cancel";
    }
    // With no press pending there is nothing to cancel, so leaving the window gives no input at
    // all.
    SdlInput unpressed(1280, 720, 1280, 720);
    EXPECT_TRUE(feed(unpressed, {windowEvent(SDL_WINDOWEVENT_LEAVE)}).empty());
}

TEST(SdlInput, ReportsEachActivationChangeOnce) {
    SdlInput input(1280, 720, 1280, 720);
    // The input starts out active, so the first focus gain changes nothing. Focus loss and
    // minimize count as one deactivation, and restore and focus gain as one activation: five
    // events give two inputs.
    auto out = feed(input, {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                            windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED),
                            windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(out, (std::vector<StageInput>{bare(InputKind::Deactivate), bare(InputKind::Activate)}));
}

TEST(SdlInput, TranslatesKeysTextAndQuit) {
    SdlInput input(1280, 720, 1280, 720);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the text of an input event in a small char array as UTF-8; one Hangul syllable and
    // its terminator fit.
    std::strcpy(text.text.text, "가");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Escape and the Android back key both become Back, F1 and the menu key both become Menu. The
    // auto-repeated Escape is dropped so that holding it does not go back several times. The A key
    // gives nothing by itself, since typed characters arrive through the text event.
    auto out = feed(input, {keyDown(SDL_SCANCODE_ESCAPE), keyDown(SDL_SCANCODE_AC_BACK), keyDown(SDL_SCANCODE_F1),
                            keyDown(SDL_SCANCODE_MENU), keyDown(SDL_SCANCODE_ESCAPE, true),
                            keyDown(SDL_SCANCODE_A), text, quit});
    EXPECT_EQ(out, (std::vector<StageInput>{key(Key::Back), key(Key::Back), key(Key::Menu), key(Key::Menu),
                                            {InputKind::Text, 0, 0, Key::Back, "가"}, bare(InputKind::Quit)}));
}

TEST(SdlInput, AsksForARedrawAfterExposeOrResize) {
    SdlInput input(1280, 720, 1280, 720);
    EXPECT_TRUE(input.takeRedraw());  // the first frame is always shown
    // Asking also clears the request, so a second call without a new reason gives false.
    EXPECT_FALSE(input.takeRedraw());
    feed(input, {windowEvent(SDL_WINDOWEVENT_EXPOSED)});
    EXPECT_TRUE(input.takeRedraw());
    feed(input, {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)});
    EXPECT_TRUE(input.takeRedraw());
    // Pointer movement alone does not ask for a redraw of the window.
    feed(input, {mouseMotion(1, 1)});
    EXPECT_FALSE(input.takeRedraw());
}

TEST(SdlInput, FocusLossEndsAStagePressAsARelease) {
    Stage stage;
    auto box = std::make_shared<Shape>();
    // The shape needs a filled area under (50, 50); without one the press would have nothing to
    // hit.
    box->addRect({0, 0, 100, 100}, Paint{});
    std::vector<PointerKind> seen;
    for (PointerKind k : {PointerKind::Press, PointerKind::Release, PointerKind::Click}) {
        box->setHandler(k, [&seen](const PointerEvent& e) { seen.push_back(e.kind); });
    }
    stage.root()->addChild(box);
    SdlInput input(1280, 720, 1280, 720);
    // The focus loss arrives between button down and button up, so the stage has to end the press
    // without a usable mouse release.
    for (const StageInput& i : feed(input, {mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50),
                                            windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                            mouseButton(SDL_MOUSEBUTTONUP, 50, 50)})) {
        deliverToStage(stage, i);
    }
    EXPECT_FALSE(stage.pointerIsDown());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), PointerKind::Press);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), PointerKind::Press), 1);
    // Exactly one release: the focus loss ends the press and the later button up must not add
    // another. Clicks are recorded too but not counted, so the test leaves open whether one is
    // sent.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), PointerKind::Release), 1);
}

}  // namespace
}  // namespace stage
