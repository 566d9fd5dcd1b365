/*
 * Paints a room with an evening window, from back to front. drawRoom() reads the colours into a
 * RoomLook, fills wall and floor, and then lays light, window, curtains, rail and furniture over
 * one another, so the order of the calls decides what hides what. Only wall and floor take their
 * full extent from the canvas; the window and the furniture's x positions are fixed numbers, and
 * the furniture stands relative to floorY.
 */
#include "demo-make/Interiors.h"
#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

// drawRoom() fills this by position, so the order of the members has to match its list of colours.
struct RoomLook {
    Colour wall, floor, skyTop, skyLow, sun, curtain, furniture;
};

void paintWindowView(Canvas& canvas, const RoomLook& look, double x, double y, double w, double h) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip keeps glow, sun and rooftops inside the pane. It lasts until the restore, which has
    // to come before the frame: half of the frame's 14-unit line lies outside the rectangle.
    cairo_clip(cr);
    verticalGradient(cr, y, y + h, look.skyTop, look.skyLow);
    cairo_paint(cr);
    softSpot(cr, x + w * 0.62, y + h * 0.78, h * 0.9, look.sun.withAlpha(0.55));
    canvas.setColour(look.sun.lighter(0.4));
    cairo_arc(cr, x + w * 0.62, y + h * 0.78, h * 0.08, 0, 6.283185307179586);
    cairo_fill(cr);
    // rooftops of the town below, dark against the sunset
    canvas.setColour(look.skyTop.darker(0.55));
    cairo_move_to(cr, x, y + h);
    // Points as fractions of the window, from left to right. Drawn after the sun, whose disc
    // reaches down to 0.86 of the height, so the roofs cut off its lower rim.
    const double roofs[][2] = {{0, 0.84}, {0.08, 0.8}, {0.16, 0.86}, {0.3, 0.76}, {0.38, 0.82}, {0.5, 0.88},
                               {0.6, 0.83}, {0.72, 0.9}, {0.82, 0.79}, {0.92, 0.85}, {1, 0.82}};
    for (const auto& r : roofs) cairo_line_to(cr, x + w * r[0], y + h * r[1]);
    cairo_line_to(cr, x + w, y + h);
    cairo_fill(cr);
    cairo_restore(cr);
    canvas.setColour(look.wall.lighter(0.3));  // frame and cross bars
    cairo_set_line_width(cr, 14);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h * 0.45);
    cairo_line_to(cr, x + w, y + h * 0.45);
    cairo_stroke(cr);
}

void paintCurtain(Canvas& canvas, const RoomLook& look, double x, double top, double w, double bottom) {
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* folds = cairo_pattern_create_linear(x, 0, x + w, 0);
    // Nine stops alternate light and dark across the width; both ends are even and therefore
    // light.
    for (int i = 0; i <= 8; ++i) {
        const Colour c = i % 2 ? look.curtain.darker(0.25) : look.curtain.lighter(0.1);
        cairo_pattern_add_color_stop_rgb(folds, i / 8.0, c.r, c.g, c.b);
    }
    cairo_set_source(cr, folds);
    // The context holds its own reference to the pattern, so this one can be dropped before the
    // fill.
    cairo_pattern_destroy(folds);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + w, top);
    cairo_curve_to(cr, x + w * 0.8, top + (bottom - top) * 0.5, x + w * 1.1, bottom - 60, x + w * 0.9, bottom);
    cairo_line_to(cr, x + w * 0.05, bottom);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paintFurniture(Canvas& canvas, const RoomLook& look, double floorY) {
    cairo_t* cr = canvas.cr();
    const Colour wood = look.furniture;
    canvas.setColour(wood);  // desk under the window
    cairo_rectangle(cr, 700, floorY - 170, 420, 26);
    cairo_fill(cr);
    canvas.setColour(wood.darker(0.25));
    // The legs start at the underside of the desk top and end 6 units below the wall's lower edge,
    // which stands them on the floor.
    cairo_rectangle(cr, 720, floorY - 144, 24, 150);
    cairo_rectangle(cr, 1076, floorY - 144, 24, 150);
    cairo_rectangle(cr, 960, floorY - 144, 140, 90);
    cairo_fill(cr);
    canvas.setColour(wood.darker(0.4));  // a desk lamp
    cairo_move_to(cr, 780, floorY - 170);
    cairo_line_to(cr, 800, floorY - 250);
    cairo_line_to(cr, 840, floorY - 262);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 820, floorY - 280);
    cairo_line_to(cr, 870, floorY - 262);
    cairo_line_to(cr, 850, floorY - 232);
    cairo_close_path(cr);
    cairo_fill(cr);
    softSpot(cr, 850, floorY - 220, 120, look.sun.lighter(0.5).withAlpha(0.35));
    // bookshelf on the left with a row of spines
    canvas.setColour(wood.darker(0.15));
    cairo_rectangle(cr, 70, floorY - 430, 230, 430);
    cairo_fill(cr);
    const Colour spines[] = {look.curtain, look.skyTop, look.sun, look.wall.darker(0.3), look.skyLow};
    for (int shelf = 0; shelf < 3; ++shelf) {
        // The shelves begin 410, 275 and 140 above the floor, each 112 high, so the last one ends
        // 28 above it.
        const double y = floorY - 410 + shelf * 135;
        canvas.setColour(wood.darker(0.45));
        cairo_rectangle(cr, 86, y, 198, 112);
        cairo_fill(cr);
        for (int book = 0; book < 9; ++book) {
            // A fixed formula, so the books look the same in each drawing. Heights run from 70 to
            // at most 104, below the shelf's 112: book 3 on shelf 0 gives 111 % 35 = 6, so 76.
            const double height = 70 + ((book * 37 + shelf * 11) % 35);
            // Adding the shelf number shifts the colours by one, so equal spines do not stand in
            // columns.
            canvas.setColour(spines[(book + shelf) % 5].darker(0.15));
            cairo_rectangle(cr, 92 + book * 21, y + 112 - height, 17, height);
            cairo_fill(cr);
        }
    }
}

}  // namespace

void drawRoom(Canvas& canvas, const pugi::xml_node& node) {
    const RoomLook look{colour(node, "wall", {0.85, 0.75, 0.65, 1}), colour(node, "floor", {0.55, 0.4, 0.3, 1}),
                        colour(node, "sky-top", {0.35, 0.3, 0.55, 1}), colour(node, "sky-low", {1, 0.65, 0.4, 1}),
                        colour(node, "sun", {1, 0.75, 0.45, 1}), colour(node, "curtain", {0.75, 0.45, 0.4, 1}),
                        colour(node, "furniture", {0.5, 0.35, 0.25, 1})};
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height(), floorY = h * 0.8;
    cairo_rectangle(cr, 0, 0, w, floorY);
    verticalGradient(cr, 0, floorY, look.wall.darker(0.2), look.wall);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    verticalGradient(cr, floorY, h, look.floor, look.floor.darker(0.3));
    cairo_fill(cr);
    const double wx = 520, wy = 110, ww = 520, wh = 330;
    // the evening light falls through the window onto the far wall and the floor
    cairo_move_to(cr, wx, wy + wh);
    cairo_line_to(cr, wx + ww, wy + wh);
    cairo_line_to(cr, wx + ww - 260, h);
    cairo_line_to(cr, wx - 420, h);
    cairo_close_path(cr);
    canvas.setColour(look.sun.withAlpha(0.18));
    cairo_fill(cr);
    paintWindowView(canvas, look, wx, wy, ww, wh);
    // Each curtain overlaps the window by 40 units at its top: the left one spans x 410 to 560,
    // the right one 1000 to 1150. The last argument is the y of the hem, not a height.
    paintCurtain(canvas, look, wx - 110, wy - 30, 150, floorY - 40);
    paintCurtain(canvas, look, wx + ww - 40, wy - 30, 150, floorY - 40);
    canvas.setColour(look.furniture.darker(0.3));  // curtain rail
    // Covers the top 2 units of the curtains, so it has to be drawn after them.
    cairo_rectangle(cr, wx - 140, wy - 40, ww + 280, 12);
    cairo_fill(cr);
    paintFurniture(canvas, look, floorY);
    // Comes last so that the warm glow also falls on curtains and furniture.
    softSpot(cr, wx + ww * 0.6, wy + wh * 0.7, 700, look.sun.withAlpha(0.16));
}

}  // namespace demomake
