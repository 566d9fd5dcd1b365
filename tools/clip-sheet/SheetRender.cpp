/*
 * Lays cells out row by row on one picture. For each cell, renderSheet paints the checkerboard,
 * lets drawCell scale the node into the view on top of it, and has drawLabel put the text below.
 * Both render offscreen first and then copy the result to the cell's place.
 */
#include "SheetRender.h"

#include <algorithm>

#include "stage/display/TextField.h"

namespace {

constexpr int kColumns = 8;
constexpr int kCellWidth = 320;
// Adds up from the parts below: 10 margin + 172 view + 4 gap + 26 label + 10 margin = 222.
// Likewise the width is 10 + 300 + 10, so changing one part means changing these too.
constexpr int kCellHeight = 222;
constexpr int kViewWidth = 300;
constexpr int kViewHeight = 172;
constexpr int kMargin = 10;
constexpr int kLabelHeight = 26;
constexpr double kMaxZoom = 2;
constexpr uint32_t kSheetColor = 0xFF16181D;

void fillChecker(stage::Picture& sheet, stage::IntRect view) {
    constexpr int kSquare = 12;
    for (int y = view.y; y < view.bottom(); y += kSquare) {
        for (int x = view.x; x < view.right(); x += kSquare) {
            const bool light = ((x - view.x) / kSquare + (y - view.y) / kSquare) % 2 == 0;
            // Squares are cut at the view's edges: 172 is 14 squares of 12 and a last row 4 high.
            sheet.fillRect({x, y, std::min(kSquare, view.right() - x), std::min(kSquare, view.bottom() - y)},
                           light ? 0xFF3A3D44 : 0xFF2C2F35);
        }
    }
}

// Scales the node's bounds into the view, centred, never enlarged past kMaxZoom.
stage::Matrix fitMatrix(const stage::Rect& bounds) {
    // Divides by the bounds, so they must not be empty. Bounds of 600 by 172 give min(0.5, 1, 2) =
    // 0.5.
    const double zoom = std::min({kViewWidth / bounds.width, kViewHeight / bounds.height, kMaxZoom});
    const double cx = bounds.x + bounds.width / 2, cy = bounds.y + bounds.height / 2;
    // Read from right to left: the centre of the bounds moves to the origin, is scaled there, then
    // moves to the middle of the view.
    return stage::Matrix::translation(kViewWidth / 2.0, kViewHeight / 2.0) * stage::Matrix::scaling(zoom, zoom) *
           stage::Matrix::translation(-cx, -cy);
}

void drawCell(stage::Renderer& renderer, stage::Node& node, stage::Picture& sheet, stage::IntPoint at) {
    const stage::Rect bounds = node.localBounds();
    // Keeps zero sizes out of fitMatrix; the cell then shows the bare checkerboard.
    if (bounds.empty()) return;
    const auto picture = renderer.renderToPicture(node, fitMatrix(bounds), kViewWidth, kViewHeight, 0);
    sheet.copyPixels(picture, picture.rect(), at, true);
}

void drawLabel(stage::Renderer& renderer, const std::string& text, stage::Picture& sheet, stage::IntPoint at) {
    stage::TextField label;
    stage::TextFormat format;
    format.size = 14;
    format.bold = true;
    format.color = 0xE8E4DA;
    label.setDefaultFormat(format);
    label.setWidth(kViewWidth);
    label.setHeight(kLabelHeight);
    label.setText(text);
    const auto picture = renderer.renderToPicture(label, {}, kViewWidth, kLabelHeight, 0);
    sheet.copyPixels(picture, picture.rect(), at, true);
}

}  // namespace

std::optional<stage::Picture> renderSheet(stage::Renderer& renderer, const std::vector<SheetCell>& cells) {
    const int count = static_cast<int>(cells.size());
    // At least one row, so an empty list still asks for a picture with a height.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    auto sheet = stage::Picture::create(kColumns * kCellWidth, rows * kCellHeight, kSheetColor);
    if (!sheet) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        // Cell 9 is column 1, row 1: x = 320 + 10 = 330, y = 222 + 10 = 232.
        const int x = (i % kColumns) * kCellWidth + kMargin;
        const int y = (i / kColumns) * kCellHeight + kMargin;
        fillChecker(*sheet, {x, y, kViewWidth, kViewHeight});
        if (cells[i].node) drawCell(renderer, *cells[i].node, *sheet, {x, y});
        drawLabel(renderer, cells[i].label, *sheet, {x, y + kViewHeight + 4});
    }
    return sheet;
}
