/*
 * Turns the symbols of a clip library into labelled nodes ready to draw, in the order of
 * symbolNames(). Buttons go through addButtonStates and everything else through addClipFrames.
 * Each pose is set on a node freshly asked from the library.
 */
#include "SheetCells.h"

#include "stage/display/Button.h"
#include "stage/display/Clip.h"

namespace {

void addClipFrames(stage::ClipLibrary& library, const stage::SymbolDef& symbol, std::vector<SheetCell>& cells) {
    // Frames count from 1 up to and including totalFrames. A node that is not a Clip is added as
    // made, without seeking.
    for (int frame = 1; frame <= symbol.totalFrames; ++frame) {
        auto node = library.make(symbol.name);
        if (auto* clip = dynamic_cast<stage::Clip*>(node.get())) clip->gotoAndStop(frame);
        cells.push_back({symbol.name + " " + std::to_string(frame) + "/" + std::to_string(symbol.totalFrames),
                         std::move(node)});
    }
}

void addButtonStates(stage::ClipLibrary& library, const std::string& name, std::vector<SheetCell>& cells) {
    const std::pair<stage::ButtonState, const char*> states[] = {
        {stage::ButtonState::Up, "up"}, {stage::ButtonState::Over, "over"}, {stage::ButtonState::Down, "down"}};
    for (const auto& [state, word] : states) {
        auto node = library.make(name);
        if (auto* button = dynamic_cast<stage::Button*>(node.get())) button->setState(state);
        cells.push_back({name + " " + word, std::move(node)});
    }
    auto node = library.make(name);
    auto* button = dynamic_cast<stage::Button*>(node.get());
    // The hit area is a node of its own, not a state to set. It stays null when the symbol did not
    // yield a button, and the cell keeps its label.
    cells.push_back({name + " hit", button ? button->hitState() : nullptr});
}

}  // namespace

std::vector<SheetCell> sheetCells(stage::ClipLibrary& library) {
    std::vector<SheetCell> cells;
    for (const auto& name : library.symbolNames()) {
        const auto* symbol = library.symbol(name);
        if (symbol->kind == stage::SymbolKind::Button) addButtonStates(library, name, cells);
        else addClipFrames(library, *symbol, cells);
    }
    return cells;
}
