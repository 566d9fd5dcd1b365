/*
 * Translates SDL events one at a time and appends the resulting stage inputs to the caller's list.
 * Mouse and finger events pass through pointer(), which maps window pixels to the stage with
 * letterbox_ and keeps pressed_ and finger_ in step with the Down and Up it appends. The two
 * fields tell who owns the pointer: pressed_ alone means the mouse, pressed_ with finger_ means
 * that finger. Window and application events cancel a press, switch active_ or ask for a redraw.
 */
#include "stage/app/SdlInput.h"

namespace stage {

// The window size is 0 only until resize() stores it and fits letterbox_, so the first event finds
// the mapping in place.
SdlInput::SdlInput(int windowWidth, int windowHeight, int stageWidth, int stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), windowWidth_(0), windowHeight_(0) {
    resize(windowWidth, windowHeight);
}

// Reading clears the flag. redraw_ starts true, so the first call returns true even before an
// event.
bool SdlInput::takeRedraw() {
    bool r = redraw_;
    redraw_ = false;
    return r;
}

void SdlInput::resize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    letterbox_ = Letterbox::fit(width, height, stageWidth_, stageHeight_);
    redraw_ = true;
}

void SdlInput::translate(const SDL_Event& event, std::vector<StageInput>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID; dropping
            // those keeps one tap from counting twice.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !pressed_) {
                pointer(InputKind::Down, event.button.x, event.button.y, out);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion passes without a press too, so hovering reaches the stage, but a finger that
            // owns the pointer shuts the mouse out.
            if (event.motion.which != SDL_TOUCH_MOUSEID && !finger_) {
                pointer(InputKind::Move, event.motion.x, event.motion.y, out);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // cancelPress() has cleared pressed_ by the time a cancelled press is released, so
            // that release stops here.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                pressed_ && !finger_) {
                pointer(InputKind::Up, event.button.x, event.button.y, out);
            }
            break;
        case SDL_FINGERDOWN:
            if (!pressed_) {
                finger_ = event.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window: x 0.25 in a window 800
                // wide is 200.
                pointer(InputKind::Down, event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_, out);
            }
            break;
        case SDL_FINGERMOTION:
            if (finger_ == event.tfinger.fingerId) {
                pointer(InputKind::Move, event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_, out);
            }
            break;
        case SDL_FINGERUP:
            if (finger_ == event.tfinger.fingerId) {
                pointer(InputKind::Up, event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_, out);
            }
            break;
        case SDL_WINDOWEVENT: window(event.window, out); break;
        case SDL_KEYDOWN: key(event.key, out); break;
        case SDL_TEXTINPUT: out.push_back({InputKind::Text, 0, 0, Key::Back, event.text.text}); break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The Cancel is appended before the Deactivate, so the stage sees the press end first.
            cancelPress(out);
            setActive(false, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND: setActive(true, out); break;
        case SDL_QUIT: out.push_back({InputKind::Quit, 0, 0, Key::Back, {}}); break;
        default: break;
    }
}

void SdlInput::pointer(InputKind kind, double windowX, double windowY, std::vector<StageInput>& out) {
    Point p = letterbox_.toStage(windowX, windowY);
    out.push_back({kind, p.x, p.y, Key::Back, {}});
    if (kind == InputKind::Down) pressed_ = true;
    // finger_ is cleared together with pressed_; left set, it would go on blocking mouse motion
    // after the finger lifted.
    if (kind == InputKind::Up) {
        pressed_ = false;
        finger_.reset();
    }
}

void SdlInput::cancelPress(std::vector<StageInput>& out) {
    if (!pressed_) return;
    pressed_ = false;
    finger_.reset();
    out.push_back({InputKind::Cancel, 0, 0, Key::Back, {}});
}

void SdlInput::setActive(bool active, std::vector<StageInput>& out) {
    // Focus loss followed by minimising comes here twice, and the second call appends nothing.
    if (active_ == active) return;
    active_ = active;
    out.push_back({active ? InputKind::Activate : InputKind::Deactivate, 0, 0, Key::Back, {}});
}

void SdlInput::window(const SDL_WindowEvent& e, std::vector<StageInput>& out) {
    switch (e.event) {
        case SDL_WINDOWEVENT_LEAVE: cancelPress(out); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            cancelPress(out);
            setActive(false, out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setActive(true, out); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: resize(e.data1, e.data2); break;
        case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
        default: break;
    }
}

void SdlInput::key(const SDL_KeyboardEvent& e, std::vector<StageInput>& out) {
    if (e.repeat) return;
    switch (e.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: out.push_back({InputKind::Key, 0, 0, Key::Back, {}}); break;
        case SDL_SCANCODE_F1:
        case SDL_SCANCODE_MENU:
        case SDL_SCANCODE_APPLICATION: out.push_back({InputKind::Key, 0, 0, Key::Menu, {}}); break;
        // Input fields take "\b" as the removal of their last character.
        case SDL_SCANCODE_BACKSPACE: out.push_back({InputKind::Text, 0, 0, Key::Back, "\b"}); break;
        default: break;
    }
}

}  // namespace stage
