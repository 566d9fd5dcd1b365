#pragma once
// Turns SDL events into stage input. Mouse and touch become one pointer (the first finger down owns
// it until it lifts; other fingers are ignored), mapped through the letterbox to stage coordinates.
// Losing the pointer (it leaves the window, focus goes, the window is minimised) while pressed
// cancels the press, and the release that follows is dropped. Activation changes are reported once
// per change.

#include <SDL.h>

#include <optional>
#include <vector>

#include "stage/picture/Letterbox.h"
#include "stage/app/StageInput.h"

namespace stage {

class SdlInput {
public:
    SdlInput(int windowWidth, int windowHeight, int stageWidth, int stageHeight);

    // Appends what the event means for the stage (often nothing).
    void translate(const SDL_Event& event, std::vector<StageInput>& out);
    // True once after the window was exposed or resized: the frame must be presented again.
    bool takeRedraw();
    const Letterbox& letterbox() const { return letterbox_; }

private:
    void window(const SDL_WindowEvent& e, std::vector<StageInput>& out);
    void key(const SDL_KeyboardEvent& e, std::vector<StageInput>& out);
    void pointer(InputKind kind, double windowX, double windowY, std::vector<StageInput>& out);
    void cancelPress(std::vector<StageInput>& out);
    void setActive(bool active, std::vector<StageInput>& out);
    void resize(int width, int height);

    int stageWidth_;
    int stageHeight_;
    int windowWidth_;
    int windowHeight_;
    Letterbox letterbox_;
    bool pressed_ = false;
    std::optional<SDL_FingerID> finger_;
    bool active_ = true;
    bool redraw_ = true;
};

}  // namespace stage
