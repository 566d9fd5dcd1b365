/*
 * Turns an input's kind into the matching Stage call and passes just the fields that kind uses: x
 * and y for Down, Move and Up, key for Key, text for Text.
 */
#include "stage/app/StageInput.h"

namespace stage {

void deliverToStage(Stage& stage, const StageInput& input) {
    switch (input.kind) {
        case InputKind::Down: stage.pointerDown(input.x, input.y); break;
        case InputKind::Move: stage.pointerMove(input.x, input.y); break;
        case InputKind::Up: stage.pointerUp(input.x, input.y); break;
        case InputKind::Cancel: stage.pointerCancel(); break;
        case InputKind::Key: stage.key(input.key); break;
        case InputKind::Activate: stage.activate(); break;
        case InputKind::Deactivate: stage.deactivate(); break;
        case InputKind::Text: stage.textInput(input.text); break;
        case InputKind::Quit: break;
    }
}

}  // namespace stage
