/*
 * Draws a standing character from a recipe node with cairo paths, all placed relative to one point
 * near the middle of the face. drawFigure reads the node into a Look once and passes it,
 * unchanged, to one painter per body part. The painters overlap on purpose, each hiding the raw
 * edges of those before it, so their order is part of the drawing. Each one consumes its path
 * before returning, but source colour, line width and line cap stay set on the shared context, so
 * each part sets the colours and widths it needs.
 */
#include "demo-make/Figure.h"

#include <numbers>
#include <string>

#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The point (cx, cy) lies inside the face: the chin is 112 below it, the crown 128 above and the
// hem 520 below. All sizes are fixed offsets from it, so it moves the figure without scaling it.
struct Look {
    double cx = 300;
    double cy = 200;
    Colour hair, skin, eyes, outfit, accent, lower;
    std::string hairStyle, outfitStyle, lowerStyle, pose, expression;
};

// The values are positional and must stay in the order of Look's fields. Style names are not
// checked here; each painter compares them itself and lets an unknown one fall into its last
// branch.
Look readLook(const pugi::xml_node& node) {
    return {number(node, "x", 300),
            number(node, "y", 200),
            colour(node, "hair", {0.3, 0.2, 0.15, 1}),
            colour(node, "skin", {1, 0.89, 0.8, 1}),
            colour(node, "eyes", {0.35, 0.25, 0.2, 1}),
            colour(node, "outfit", {0.2, 0.25, 0.4, 1}),
            colour(node, "accent", {0.85, 0.2, 0.25, 1}),
            colour(node, "lower", {0.2, 0.22, 0.35, 1}),
            node.attribute("hair-style").as_string("long"),
            node.attribute("outfit-style").as_string("sailor"),
            node.attribute("lower-style").as_string("skirt"),
            node.attribute("pose").as_string("n"),
            node.attribute("expression").as_string("normal")};
}

// Fills and strokes the current path, then leaves it empty. The stroke is centred on the edge, so
// a width of 2.5 covers about 1.25 of the fill, which is why the fill has to come first.
void fillWithOutline(Canvas& canvas, const Colour& fill, const Colour& line, double width) {
    canvas.setColour(fill);
    cairo_fill_preserve(canvas.cr());
    canvas.setColour(line);
    cairo_set_line_width(canvas.cr(), width);
    cairo_stroke(canvas.cr());
}

// Only sets the source; the caller fills. Back hair, fringe and side locks all use it, which keeps
// their tones related.
void hairShade(Canvas& canvas, const Look& l, double top, double bottom) {
    verticalGradient(canvas.cr(), top, bottom, l.hair.lighter(0.12), l.hair.darker(0.25));
}

// Lays down the hair that hangs behind the body, so it has to run before the other parts. Styles
// other than the three named here have none and return before any path is begun.
void backHair(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    if (l.hairStyle == "long") {
        cairo_move_to(cr, x - 100, y - 30);
        cairo_curve_to(cr, x - 150, y + 150, x - 150, y + 330, x - 120, y + 440);
        cairo_line_to(cr, x + 120, y + 440);
        cairo_curve_to(cr, x + 150, y + 330, x + 150, y + 150, x + 100, y - 30);
    } else if (l.hairStyle == "ponytail") {
        cairo_move_to(cr, x + 70, y - 90);
        cairo_curve_to(cr, x + 190, y - 60, x + 200, y + 120, x + 150, y + 300);
        cairo_curve_to(cr, x + 130, y + 200, x + 110, y + 60, x + 60, y - 20);
    } else if (l.hairStyle == "bob") {
        cairo_move_to(cr, x - 100, y - 30);
        cairo_curve_to(cr, x - 125, y + 60, x - 115, y + 110, x - 95, y + 125);
        cairo_line_to(cr, x + 95, y + 125);
        cairo_curve_to(cr, x + 115, y + 110, x + 125, y + 60, x + 100, y - 30);
    } else {
        return;
    }
    cairo_close_path(cr);
    // The gradient covers the length of long hair whatever the style, so a bob, ending at y + 125,
    // uses only about the upper 42 per cent of it and stays light.
    hairShade(canvas, l, y - 100, y + 440);
    cairo_fill_preserve(cr);
    canvas.setColour(l.hair.darker(0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Draws one sleeve and its hand. Side is -1 or 1 and multiplies each horizontal offset, so a
// single set of numbers serves both arms: with cx at 300 the shoulders are at 182 and 418.
void arm(Canvas& canvas, const Look& l, double side) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    const double sx = x + side * 118, sy = y + 150;
    if (l.pose == "l") {  // hands held together in front
        cairo_move_to(cr, sx, sy);
        cairo_curve_to(cr, sx + side * 30, sy + 120, sx + side * 20, sy + 230, x + side * 30, y + 345);
        cairo_line_to(cr, x + side * 5, y + 318);
        cairo_curve_to(cr, sx - side * 30, sy + 200, sx - side * 40, sy + 100, sx - side * 40, sy + 30);
    } else {
        cairo_move_to(cr, sx, sy);
        cairo_curve_to(cr, sx + side * 30, sy + 120, sx + side * 34, sy + 260, sx + side * 26, sy + 360);
        cairo_line_to(cr, sx - side * 12, sy + 360);
        cairo_curve_to(cr, sx - side * 12, sy + 260, sx - side * 30, sy + 120, sx - side * 40, sy + 30);
    }
    cairo_close_path(cr);
    fillWithOutline(canvas, l.outfit.lighter(0.05), l.outfit.darker(0.5), 2.5);
    // The hand is placed at the end of the sleeve its pose produced, so the two must change
    // together. In pose "l" the centres are 36 apart with a radius of 22, so the hands overlap;
    // otherwise each hangs at y + 528.
    const double hx = l.pose == "l" ? x + side * 18 : sx + side * 8, hy = l.pose == "l" ? y + 340 : sy + 378;
    cairo_arc(cr, hx, hy, 22, 0, kTau);
    fillWithOutline(canvas, l.skin, l.skin.darker(0.35), 2);
}

// Works from the bottom garment up to the neck and then the top, so the top hides both the
// waistband and the base of the neck. Anything but "trousers" gives a skirt.
void torso(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    if (l.lowerStyle == "trousers") {
        for (const double side : {-1.0, 1.0}) {
            // The inner edge runs from the centre line at the waist to 6 units out at the hem,
            // which opens a gap of 12 between the legs.
            cairo_move_to(cr, x, y + 330);
            cairo_line_to(cr, x + side * 104, y + 330);
            cairo_line_to(cr, x + side * 100, y + 520);
            cairo_line_to(cr, x + side * 6, y + 520);
            cairo_close_path(cr);
            fillWithOutline(canvas, l.lower, l.lower.darker(0.5), 2.5);
        }
    } else {
        cairo_move_to(cr, x - 120, y + 520);  // the skirt, under the top
        cairo_line_to(cr, x - 105, y + 330);
        cairo_line_to(cr, x + 105, y + 330);
        cairo_line_to(cr, x + 120, y + 520);
        cairo_close_path(cr);
        fillWithOutline(canvas, l.lower, l.lower.darker(0.5), 2.5);
        canvas.setColour(l.lower.darker(0.25));
        cairo_set_line_width(cr, 3);
        // The folds gather in one path and are stroked together. They fan out with the skirt: the
        // one at 60 goes from 54 at the top to 66 at the hem.
        for (const double fold : {-60.0, -20.0, 20.0, 60.0}) {
            cairo_move_to(cr, x + fold * 0.9, y + 345);
            cairo_line_to(cr, x + fold * 1.1, y + 520);
        }
        cairo_stroke(cr);
    }
    // The neck runs from y + 80 to y + 140. The chin, at y + 112, later covers its upper end and
    // the top's neckline, at y + 125, its lower end.
    cairo_rectangle(cr, x - 22, y + 80, 44, 60);  // neck
    fillWithOutline(canvas, l.skin.darker(0.08), l.skin.darker(0.35), 2);
    cairo_move_to(cr, x - 40, y + 125);
    cairo_curve_to(cr, x - 110, y + 135, x - 128, y + 150, x - 125, y + 190);
    cairo_curve_to(cr, x - 120, y + 260, x - 100, y + 300, x - 105, y + 345);
    // The top reaches y + 345, 15 below where the skirt or trousers begin, so no gap shows at the
    // waist.
    cairo_line_to(cr, x + 105, y + 345);
    cairo_curve_to(cr, x + 100, y + 300, x + 120, y + 260, x + 125, y + 190);
    cairo_curve_to(cr, x + 128, y + 150, x + 110, y + 135, x + 40, y + 125);
    cairo_close_path(cr);
    // The top has a gradient, which fillWithOutline cannot take, so the fill and outline are
    // spelled out here.
    verticalGradient(cr, y + 125, y + 345, l.outfit.lighter(0.08), l.outfit.darker(0.12));
    cairo_fill_preserve(cr);
    canvas.setColour(l.outfit.darker(0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Adds the neckwear over the finished top. The blazer branch returns on its own; every other
// outfit style gets the sailor collar.
void collar(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    if (l.outfitStyle == "blazer") {
        cairo_move_to(cr, x - 34, y + 128);  // shirt opening
        cairo_line_to(cr, x, y + 230);
        cairo_line_to(cr, x + 34, y + 128);
        cairo_close_path(cr);
        fillWithOutline(canvas, {0.97, 0.97, 0.97, 1}, {0.6, 0.6, 0.65, 1}, 2);
        cairo_move_to(cr, x - 9, y + 138);  // tie
        cairo_line_to(cr, x + 9, y + 138);
        cairo_line_to(cr, x + 14, y + 215);
        cairo_line_to(cr, x, y + 232);
        cairo_line_to(cr, x - 14, y + 215);
        cairo_close_path(cr);
        fillWithOutline(canvas, l.accent, l.accent.darker(0.45), 1.5);
        // Lapels come after the shirt and tie so that they cover the outer edges of the shirt
        // opening.
        for (const double side : {-1.0, 1.0}) {  // lapels
            cairo_move_to(cr, x + side * 36, y + 126);
            cairo_line_to(cr, x + side * 70, y + 140);
            cairo_line_to(cr, x + side * 40, y + 180);
            cairo_line_to(cr, x + side * 4, y + 250);
            cairo_close_path(cr);
            fillWithOutline(canvas, l.outfit.darker(0.15), l.outfit.darker(0.5), 2);
        }
        cairo_arc(cr, x - 60, y + 215, 14, 0, kTau);  // the school badge
        fillWithOutline(canvas, l.accent.lighter(0.5), l.accent.darker(0.3), 1.5);
        return;
    }
    cairo_move_to(cr, x - 42, y + 124);  // sailor collar
    cairo_line_to(cr, x - 112, y + 150);
    cairo_line_to(cr, x - 96, y + 196);
    cairo_line_to(cr, x, y + 245);
    cairo_line_to(cr, x + 96, y + 196);
    cairo_line_to(cr, x + 112, y + 150);
    cairo_line_to(cr, x + 42, y + 124);
    cairo_line_to(cr, x, y + 200);
    cairo_close_path(cr);
    // The collar takes the colour of the lower garment rather than of the top, so those two match.
    fillWithOutline(canvas, l.lower, l.lower.darker(0.5), 2);
    canvas.setColour({1, 1, 1, 0.85});
    cairo_set_line_width(cr, 3);
    // The stripe follows the collar's outer edge a little inside it, its tip at y + 232 against y
    // + 245. The path is left open so that no line crosses the neck.
    cairo_move_to(cr, x - 100, y + 162);
    cairo_line_to(cr, x - 88, y + 190);
    cairo_line_to(cr, x, y + 232);
    cairo_line_to(cr, x + 88, y + 190);
    cairo_line_to(cr, x + 100, y + 162);
    cairo_stroke(cr);
    for (const double side : {-1.0, 1.0}) {  // the scarf knot and its ends
        cairo_move_to(cr, x, y + 215);
        cairo_curve_to(cr, x + side * 40, y + 230, x + side * 40, y + 270, x + side * 22, y + 290);
        cairo_line_to(cr, x + side * 6, y + 270);
        cairo_close_path(cr);
        fillWithOutline(canvas, l.accent, l.accent.darker(0.45), 1.5);
    }
    // The knot is drawn last to hide the point where the two scarf ends meet.
    cairo_arc(cr, x, y + 218, 12, 0, kTau);
    fillWithOutline(canvas, l.accent.lighter(0.1), l.accent.darker(0.45), 1.5);
}

// Paints the ears and then the head, whose fill covers the inner part of each ear.
void face(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    for (const double side : {-1.0, 1.0}) {  // ears
        // The ellipse is a unit circle drawn under a scale. Restoring before the stroke brings
        // back the plain scale, so the outline has an even width; the path itself survives the
        // restore.
        cairo_save(cr);
        cairo_translate(cr, x + side * 78, y + 22);
        cairo_scale(cr, 12, 22);
        cairo_arc(cr, 0, 0, 1, 0, kTau);
        cairo_restore(cr);
        fillWithOutline(canvas, l.skin.darker(0.05), l.skin.darker(0.35), 2);
    }
    cairo_move_to(cr, x - 80, y - 10);
    cairo_curve_to(cr, x - 82, y + 60, x - 40, y + 108, x, y + 112);
    cairo_curve_to(cr, x + 40, y + 108, x + 82, y + 60, x + 80, y - 10);
    // The control points sit at y - 120 but the curve rises only three quarters of the way to
    // them, to about y - 92. The fringe's crown, at y - 128, therefore covers the top of the
    // skull.
    cairo_curve_to(cr, x + 80, y - 120, x - 80, y - 120, x - 80, y - 10);
    cairo_close_path(cr);
    // The skin tone holds within the inner circle and turns slightly darker towards the rim, which
    // rounds the face.
    cairo_pattern_t* shade = cairo_pattern_create_radial(x, y + 10, 20, x, y + 20, 120);
    cairo_pattern_add_color_stop_rgb(shade, 0, l.skin.r, l.skin.g, l.skin.b);
    const Colour edge = l.skin.darker(0.06);
    cairo_pattern_add_color_stop_rgb(shade, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_fill_preserve(cr);
    canvas.setColour(l.skin.darker(0.4));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Builds an eye from the white outwards to the lashes. The open factor scales the height only: the
// half-height of 23 becomes 17.25 for a sad face and 25.3 for a surprised one.
void openEye(Canvas& canvas, const Look& l, double ex, double ey, double side, double open) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, ex, ey);
    cairo_scale(cr, 19, 23 * open);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    cairo_restore(cr);
    canvas.setColour({1, 1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip takes over the eye's outline, which the fill preserved, and keeps iris, pupil and
    // highlights inside it. At an open factor of 0.75 the iris reaches 19.25 below the centre,
    // past the 17.25 of the white, and is cut off there.
    cairo_clip(cr);
    // A smaller iris leaves more white around it, which adds to the startled look.
    const double iris = l.expression == "surprised" ? 11 : 15;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, ey - iris, 0, ey + iris);
    const Colour dark = l.eyes.darker(0.55), light = l.eyes.lighter(0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(g, 1, light.r, light.g, light.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, ex, ey + 2);
    cairo_scale(cr, iris * 0.85, iris * 1.15);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    cairo_restore(cr);
    cairo_fill(cr);
    canvas.setColour(dark.darker(0.4));
    cairo_arc(cr, ex, ey + 2, iris * 0.38, 0, kTau);
    cairo_fill(cr);
    canvas.setColour({1, 1, 1, 0.95});
    // The large highlight shifts with the side, to ex + 3 on the left eye and ex - 7 on the right,
    // while the small one below keeps the same offset in both.
    cairo_arc(cr, ex - side * 5 - 2, ey - 7, 4.5, 0, kTau);
    cairo_fill(cr);
    cairo_arc(cr, ex + 5, ey + 8, 2.2, 0, kTau);
    cairo_fill(cr);
    // Ends the clip, as the lashes extend beyond the white and would otherwise be trimmed.
    cairo_restore(cr);
    canvas.setColour(l.hair.darker(0.6));  // upper lash line
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, ex - 22, ey - 23 * open * 0.55);
    cairo_curve_to(cr, ex - 12, ey - 26 * open, ex + 12, ey - 26 * open, ex + 23, ey - 23 * open * 0.45);
    cairo_line_to(cr, ex + side * 27, ey - 23 * open * 0.3);
    cairo_stroke(cr);
}

// Draws each eye with its brow. Smiling and closed eyes are single strokes; all other expressions,
// including unknown ones, go to openEye with their degree of opening.
void eyes(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double y = l.cy + 22;
    for (const double side : {-1.0, 1.0}) {
        const double ex = l.cx + side * 38;
        if (l.expression == "smile" || l.expression == "closed") {
            canvas.setColour(l.hair.darker(0.6));
            cairo_set_line_width(cr, 4.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Y grows downwards, so -12 arches the line up for a smile and 8 lets it sag for a
            // closed eye. The curve's middle moves by three quarters of that, 9 up or 6 down.
            const double bend = l.expression == "smile" ? -12 : 8;
            cairo_move_to(cr, ex - 18, y + 2);
            cairo_curve_to(cr, ex - 8, y + 2 + bend, ex + 8, y + 2 + bend, ex + 18, y + 2);
            cairo_stroke(cr);
        } else {
            openEye(canvas, l, ex, y, side, l.expression == "sad" ? 0.75 : l.expression == "surprised" ? 1.1 : 1.0);
        }
        // eyebrows: their slant carries most of the mood
        const double inner = l.expression == "angry" ? 8 : l.expression == "sad" ? -8 : 0;
        const double lift = l.expression == "surprised" ? -10 : 0;
        canvas.setColour(l.hair.darker(0.35));
        cairo_set_line_width(cr, 3.5);
        // The inner end moves by the full slant and the outer end by 0.3 of it the other way. For
        // "angry" the inner end drops 8 and the outer rises 2.4; "sad" reverses this.
        cairo_move_to(cr, l.cx + side * 20, y - 38 + inner + lift);
        cairo_curve_to(cr, l.cx + side * 35, y - 44 + lift, l.cx + side * 50, y - 44 + lift, l.cx + side * 58,
                       y - 38 - inner * 0.3 + lift);
        cairo_stroke(cr);
    }
}

// Chooses an open smile, a round surprised mouth or a plain curved line, then adds the blush for
// cheerful and neutral faces.
void mouth(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy + 78;
    // The line colour is derived from the skin and then pulled 40 per cent towards red, so it
    // suits light and dark skins alike.
    canvas.setColour(l.skin.darker(0.55).mix({0.7, 0.25, 0.25, 1}, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (l.expression == "smile") {
        cairo_move_to(cr, x - 14, y - 3);
        cairo_curve_to(cr, x - 8, y + 12, x + 8, y + 12, x + 14, y - 3);
        // Closing the path draws the straight upper lip between the two corners.
        cairo_close_path(cr);
        fillWithOutline(canvas, {0.8, 0.35, 0.38, 1}, l.skin.darker(0.55), 2.5);
    } else if (l.expression == "surprised") {
        cairo_save(cr);
        cairo_translate(cr, x, y + 2);
        cairo_scale(cr, 7, 9);
        cairo_arc(cr, 0, 0, 1, 0, kTau);
        cairo_restore(cr);
        fillWithOutline(canvas, {0.7, 0.3, 0.33, 1}, l.skin.darker(0.55), 2.5);
    } else {
        // Negative values pull the middle of the line up, which turns the corners down into a
        // frown. Expressions not named elsewhere keep the slight smile.
        const double bend = l.expression == "sad" || l.expression == "angry" ? -5 : 5;
        cairo_move_to(cr, x - 11, y);
        cairo_curve_to(cr, x - 4, y + bend, x + 4, y + bend, x + 11, y);
        cairo_stroke(cr);
    }
    if (l.expression == "smile" || l.expression == "normal") {
        // The blush lies over the painted cheeks as a translucent spot: its alpha of 0.35 drops to
        // about 0.16 at 45 per cent of the radius and to nothing at the edge.
        softSpot(cr, x - 52, y - 22, 22, Colour{1, 0.5, 0.55, 0.35});
        softSpot(cr, x + 52, y - 22, 22, Colour{1, 0.5, 0.55, 0.35});
    }
}

// Draws the front hair as one closed shape: up from the left temple, over the crown, down to the
// right temple, then back leftwards from tip to tip. It is drawn for every hair style, including
// those without back hair.
void fringe(Canvas& canvas, const Look& l) {
    cairo_t* cr = canvas.cr();
    const double x = l.cx, y = l.cy;
    // the crown, then locks falling over the forehead, pointed at their tips
    cairo_move_to(cr, x - 96, y + (l.hairStyle == "short" ? 40 : 70));
    cairo_curve_to(cr, x - 112, y - 80, x - 60, y - 128, x, y - 128);
    cairo_curve_to(cr, x + 60, y - 128, x + 112, y - 80, x + 96, y + (l.hairStyle == "short" ? 40 : 70));
    // Offsets from (x, y), ordered right to left to carry on from the right temple. Longer and
    // shorter locks alternate, so the edge looks uneven.
    const double tips[][2] = {{78, 10}, {58, -30}, {40, -8}, {18, -34}, {-2, -12}, {-24, -36}, {-44, -6}, {-62, -32}, {-80, 12}};
    // Starts at the horizontal offset of the right temple, where the crown curve has just ended; a
    // change to either needs the other.
    double previous = 96;
    for (const auto& tip : tips) {
        const double mid = (previous + tip[0]) / 2;
        // Each curve is pulled up towards y - 50 between two tips, which cuts the notch between
        // locks. For the first tip, mid is (96 + 78) / 2 = 87, so it leaves the temple towards x +
        // 87 and comes down on x + 78.
        cairo_curve_to(cr, x + mid, y - 50, x + tip[0] + 4, y + tip[1] - 10, x + tip[0], y + tip[1]);
        previous = tip[0];
    }
    cairo_close_path(cr);
    // The temples can reach y + 70, past the gradient's end; cairo continues its last colour
    // there.
    hairShade(canvas, l, y - 130, y + 60);
    cairo_fill_preserve(cr);
    canvas.setColour(l.hair.darker(0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    canvas.setColour(l.hair.lighter(0.45).withAlpha(0.55));  // the sheen across the crown
    cairo_set_line_width(cr, 7);
    // Negative angles lie above the centre, with the top of the circle near -1.57. The two arcs
    // leave a gap of 0.3 radians left of the top and are stroked separately, as one path would
    // join them with a line.
    cairo_arc(cr, x, y - 20, 92, -2.6, -1.9);
    cairo_stroke(cr);
    cairo_arc(cr, x, y - 20, 92, -1.6, -0.8);
    cairo_stroke(cr);
    // These locks lie over the edge of the face and run from y - 30 to y + 170 for long hair or y
    // + 120 for a bob, so both styles frame the cheeks.
    if (l.hairStyle == "long" || l.hairStyle == "bob")
        for (const double side : {-1.0, 1.0}) {  // side locks framing the face
            cairo_move_to(cr, x + side * 96, y - 30);
            cairo_curve_to(cr, x + side * 100, y + 40, x + side * 92, y + 100, x + side * 76,
                           y + (l.hairStyle == "long" ? 170 : 120));
            cairo_curve_to(cr, x + side * 76, y + 90, x + side * 72, y + 30, x + side * 74, y - 10);
            cairo_close_path(cr);
            hairShade(canvas, l, y - 30, y + 170);
            cairo_fill_preserve(cr);
            canvas.setColour(l.hair.darker(0.45));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
}

// Ties a bow of two mirrored triangles with a round knot over the point where they meet. Hair
// styles other than "ponytail" and "long" get none.
void ribbon(Canvas& canvas, const Look& l) {
    if (l.hairStyle != "ponytail" && l.hairStyle != "long") return;
    cairo_t* cr = canvas.cr();
    // The bow sits near the root of the tail, up on the right, for a ponytail, and on the left of
    // the head for long hair. The second offset is subtracted, so larger values place it higher.
    const double x = l.cx + (l.hairStyle == "ponytail" ? 92 : -84), y = l.cy - (l.hairStyle == "ponytail" ? 92 : 66);
    for (const double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * 30, y - 18);
        cairo_line_to(cr, x + side * 30, y + 18);
        cairo_close_path(cr);
        fillWithOutline(canvas, l.accent, l.accent.darker(0.45), 2);
    }
    cairo_arc(cr, x, y, 7, 0, kTau);
    fillWithOutline(canvas, l.accent.lighter(0.15), l.accent.darker(0.45), 2);
}

}  // namespace

void drawFigure(Canvas& canvas, const pugi::xml_node& node) {
    const Look look = readLook(node);
    // Holds for every stroke of the figure; cairo's default mitred joins could grow spikes at the
    // sharp tips of the locks.
    cairo_set_line_join(canvas.cr(), CAIRO_LINE_JOIN_ROUND);
    backHair(canvas, look);
    torso(canvas, look);
    collar(canvas, look);
    // Arms follow the collar so that sleeves and joined hands lie in front of the clothes.
    arm(canvas, look, -1);
    arm(canvas, look, 1);
    face(canvas, look);
    eyes(canvas, look);
    mouth(canvas, look);
    // The fringe comes after the eyes because its longer locks, reaching down to y + 12, fall
    // across the brows, which start at about y - 16.
    fringe(canvas, look);
    ribbon(canvas, look);
}

}  // namespace demomake
