/*
 * Paints picture elements with cairo, each function turning one recipe element into shapes on the
 * canvas. Attributes come from the XML node, mostly with a default, so a bare element still
 * paints; only the sky's colours and the text's value are required. The functions share nothing
 * but the canvas and its cairo context, where the source, line width and font of one call remain
 * for the next, so each sets what it needs before painting. Elements with scattered parts seed
 * their own generator from the node, which makes the order of random draws part of the look: a
 * draw added or moved changes those after it.
 */
#include "demo-make/Scenery.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "demo-make/Random.h"
#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Splits the attribute at white space and parses word by word. One bad word rejects the whole
// list, and an attribute holding only spaces is refused too, so the result is never empty; drawSky
// relies on that when it divides by the size less one.
std::vector<Colour> colourList(const pugi::xml_node& node, const char* name) {
    std::istringstream words(required(node, name));
    std::vector<Colour> colours;
    for (std::string word; words >> word;) {
        const std::optional<Colour> c = parseColour(word);
        if (!c) throw RecipeError(std::string("<") + node.name() + "> " + name + ": bad colour " + word);
        colours.push_back(*c);
    }
    if (colours.empty()) throw RecipeError(std::string("<") + node.name() + "> " + name + ": no colours");
    return colours;
}

// The ridge height at x: a few seeded sines of falling size give a natural skyline.
double ridge(double x, double amplitude, const double phases[3]) {
    // The weights add up to 1, so the result stays within plus or minus amplitude, and drawHills
    // can start its gradient at base - amplitude. The waves are about 1530, 556 and 217 pixels
    // long, the longest being the strongest.
    return amplitude * (0.55 * std::sin(x * 0.0041 + phases[0]) + 0.3 * std::sin(x * 0.0113 + phases[1]) +
                        0.15 * std::sin(x * 0.029 + phases[2]));
}

}  // namespace

void drawSky(Canvas& canvas, const pugi::xml_node& node) {
    const std::vector<Colour> colours = colourList(node, "colours");
    const double bottom = number(node, "bottom", canvas.height());
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, bottom);
    for (size_t i = 0; i < colours.size(); ++i) {
        // Spreads the stops evenly: three colours land at 0, 0.5 and 1. A single colour is put at
        // 0, since the division would be 0 by 0. Below bottom, cairo carries the last colour on.
        const double at = colours.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colours.size() - 1);
        cairo_pattern_add_color_stop_rgba(pattern, at, colours[i].r, colours[i].g, colours[i].b, colours[i].a);
    }
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern after cairo_set_source, so ours can be
    // dropped before painting. The same order is used for the other patterns here.
    cairo_pattern_destroy(pattern);
    cairo_paint(cr);
}

void drawGlow(Canvas& canvas, const pugi::xml_node& node) {
    softSpot(canvas.cr(), number(node, "x", 640), number(node, "y", 360), number(node, "r", 300),
             colour(node, "colour", {1, 1, 1, 0.5}));
}

void drawSun(Canvas& canvas, const pugi::xml_node& node) {
    const double x = number(node, "x", 640), y = number(node, "y", 300), r = number(node, "r", 60);
    const Colour c = colour(node, "colour", {1, 0.9, 0.6, 1});
    cairo_t* cr = canvas.cr();
    // Painted from the widest and faintest to the smallest, so the disc keeps a crisp edge on top
    // of its glow. With r at 60 the two halos reach 360 and 132 pixels.
    softSpot(cr, x, y, r * 6, c.withAlpha(0.35));
    softSpot(cr, x, y, r * 2.2, c.lighter(0.3).withAlpha(0.6));
    canvas.setColour(c.lighter(0.5));
    cairo_arc(cr, x, y, r, 0, kTau);
    cairo_fill(cr);
}

void drawMoon(Canvas& canvas, const pugi::xml_node& node) {
    const double x = number(node, "x", 900), y = number(node, "y", 160), r = number(node, "r", 50);
    const Colour c = colour(node, "colour", {0.97, 0.95, 0.85, 1});
    cairo_t* cr = canvas.cr();
    softSpot(cr, x, y, r * 5, c.withAlpha(0.22));
    // The inner circle sits up and to the left of the centre, which makes the disc look lit from
    // there. For r = 50 at (900, 160) it is centred on (885, 145) with radius 5, well inside the
    // outer circle.
    cairo_pattern_t* face = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgba(face, 0, c.r, c.g, c.b, 1);
    const Colour rim = c.darker(0.12);
    cairo_pattern_add_color_stop_rgba(face, 1, rim.r, rim.g, rim.b, 1);
    cairo_set_source(cr, face);
    cairo_pattern_destroy(face);
    cairo_arc(cr, x, y, r, 0, kTau);
    cairo_fill(cr);
    // Offset x, offset y and radius, all as fractions of the moon's radius, so the craters scale
    // with it. At r = 50 the first lies 15 pixels left and 5 up, 11 in radius. The circles all
    // stay inside the disc.
    const double craters[][3] = {{-0.3, -0.1, 0.22}, {0.25, 0.3, 0.16}, {0.2, -0.35, 0.1}, {-0.1, 0.45, 0.09}};
    for (const auto& k : craters) softSpot(cr, x + k[0] * r, y + k[1] * r, k[2] * r, c.darker(0.18).withAlpha(0.5));
}

void drawStars(Canvas& canvas, const pugi::xml_node& node) {
    Random random(static_cast<uint32_t>(integer(node, "seed", 1)));
    const int count = integer(node, "count", 120);
    const double bottom = number(node, "bottom", canvas.height() * 0.6);
    const Colour c = colour(node, "colour", {1, 1, 0.95, 1});
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < count; ++i) {
        const double x = random.between(0, canvas.width());
        // The power pulls values towards 0: a draw of 0.5 becomes about 0.38, so with bottom at
        // 432 that star sits near y = 164 instead of 216.
        const double y = bottom * std::pow(random.unit(), 1.4);  // denser towards the zenith
        const double size = random.between(0.6, 1.8);
        // Stars dim as they near bottom: the factor falls from 1 at y = 0 to 0.4 at bottom, where
        // alpha lies between 0.14 and 0.4.
        const double alpha = random.between(0.35, 1.0) * (1 - 0.6 * y / bottom);
        // Only sizes in the top sixth of the range get a halo, painted before the star so that the
        // star stays sharp.
        if (size > 1.6) softSpot(cr, x, y, size * 5, c.withAlpha(alpha * 0.5));
        canvas.setColour(c.withAlpha(alpha));
        cairo_arc(cr, x, y, size, 0, kTau);
        cairo_fill(cr);
    }
}

void drawClouds(Canvas& canvas, const pugi::xml_node& node) {
    Random random(static_cast<uint32_t>(integer(node, "seed", 1)));
    const int count = integer(node, "count", 5);
    const double top = number(node, "top", 60), bottom = number(node, "bottom", 320);
    const Colour c = colour(node, "colour", {1, 1, 1, 0.8});
    const Colour shade = colour(node, "shade", c.darker(0.15));
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < count; ++i) {
        // Centres may fall 100 pixels outside either side, so some clouds are cut by the edge
        // instead of all fitting in the frame.
        const double cx = random.between(-100, canvas.width() + 100);
        const double cy = random.between(top, bottom);
        // Lower clouds are larger: the second factor runs from 0.6 at top to 1.2 at bottom, and
        // with the defaults a cloud at 190 gets 0.9. The floor of 1 keeps the division valid when
        // top equals bottom.
        const double scale = random.between(0.6, 1.3) * (0.6 + 0.6 * (cy - top) / std::max(1.0, bottom - top));
        const int puffs = 6 + static_cast<int>(random.unit() * 5);
        // puffs are drawn opaque into a group and the group at the cloud's alpha, so their
        // overlaps do not show as rings
        cairo_push_group(cr);
        for (int p = 0; p < puffs; ++p) {
            const double px = cx + random.between(-130, 130) * scale;
            // The absolute value moves puffs only upwards from cy, which leaves the cloud with a
            // flatter underside.
            const double py = cy - std::abs(random.between(-25, 25)) * scale;
            const double pr = random.between(38, 66) * scale;
            // The bright core is centred half a radius above the puff's middle, so the shade
            // colour gathers along the lower edge, and the last stop fades to nothing for a soft
            // outline.
            cairo_pattern_t* puff = cairo_pattern_create_radial(px, py - pr * 0.5, pr * 0.1, px, py, pr);
            cairo_pattern_add_color_stop_rgba(puff, 0, c.r, c.g, c.b, 1);
            cairo_pattern_add_color_stop_rgba(puff, 0.55, c.r, c.g, c.b, 1);
            cairo_pattern_add_color_stop_rgba(puff, 0.8, shade.r, shade.g, shade.b, 0.85);
            cairo_pattern_add_color_stop_rgba(puff, 1, shade.r, shade.g, shade.b, 0);
            cairo_set_source(cr, puff);
            cairo_pattern_destroy(puff);
            cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN);  // the brightest puff wins: no rings where they meet
            cairo_arc(cr, px, py, pr, 0, kTau);
            cairo_fill(cr);
            // Back to the normal operator, because the highlights below go into the same group.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        for (int p = 0; p < puffs; ++p) {  // the highlights again on top, so shade stays at the belly
            const double px = cx + random.between(-110, 110) * scale;
            const double py = cy - 20 * scale - std::abs(random.between(-20, 20)) * scale;
            softSpot(cr, px, py, random.between(40, 60) * scale, c);
        }
        // Ends the group pushed above, so the two calls must stay paired in each round. The alpha
        // is applied once to the finished cloud: at 0.8, two overlapping puffs still show at 0.8,
        // where painting them singly would give 0.96.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, c.a);
    }
}

void drawHills(Canvas& canvas, const pugi::xml_node& node) {
    Random random(static_cast<uint32_t>(integer(node, "seed", 1)));
    // A braced list is evaluated from left to right, so a seed gives the phases in a fixed order.
    const double phases[3] = {random.between(0, kTau), random.between(0, kTau), random.between(0, kTau)};
    const double base = number(node, "y", 500), amplitude = number(node, "amp", 60);
    const Colour c = colour(node, "colour", {0.3, 0.5, 0.3, 1});
    const Colour low = colour(node, "low", c.darker(0.35));
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The outline starts at the bottom left corner, follows the ridge in steps of 8 pixels and
    // closes along the bottom edge. The ridge height is subtracted because y grows downwards.
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, base - ridge(x, amplitude, phases));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    verticalGradient(cr, base - amplitude, h, c, low);
    cairo_fill_preserve(cr);
    // a thin light rim where the ridge meets the sky
    cairo_new_path(cr);
    // Lowered by 1.5 so that the 2.5 wide stroke lies just inside the hill, from 0.25 to 2.75
    // pixels below the ridge where it is level. The path is left open, so the sides and bottom get
    // no rim.
    for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, base - ridge(x, amplitude, phases) + 1.5);
    canvas.setColour(colour(node, "rim", c.lighter(0.25).withAlpha(0.5)));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void drawWater(Canvas& canvas, const pugi::xml_node& node) {
    const double top = number(node, "y", 480);
    const Colour c = colour(node, "colour", {0.2, 0.35, 0.6, 1});
    const Colour shine = colour(node, "shine", {1, 0.9, 0.7, 0.8});
    const double shineX = number(node, "shine-x", canvas.width() / 2.0);
    cairo_t* cr = canvas.cr();
    const double h = canvas.height();
    cairo_rectangle(cr, 0, top, canvas.width(), h - top);
    verticalGradient(cr, top, h, c.lighter(0.2), c.darker(0.3));
    cairo_fill(cr);
    Random random(static_cast<uint32_t>(integer(node, "seed", 3)));
    // The gaps between glints widen towards the viewer: about 5 pixels at the top of the water, 9
    // at 100 pixels below it.
    for (double y = top + 4; y < h; y += 5 + (y - top) * 0.04) {
        // The glints fan out around shineX with distance from the top: up to 30 pixels either way
        // at first, 120 at 100 pixels down. They also grow longer, doubling at 200 pixels down.
        const double spread = 30 + (y - top) * 0.9;
        const double length = random.between(20, 80) * (1 + (y - top) / 200);
        const double x = shineX + random.between(-spread, spread);
        // Falls from 1 at the top to 0.3 at the canvas bottom. The divisor is above 4 whenever the
        // loop runs, since y starts at top + 4 and must be below h.
        const double fade = 1 - 0.7 * (y - top) / (h - top);
        canvas.setColour(shine.withAlpha(shine.a * fade * random.between(0.3, 1)));
        cairo_rectangle(cr, x - length / 2, y, length, 1.5 + (y - top) * 0.01);
        cairo_fill(cr);
    }
}

void drawPetals(Canvas& canvas, const pugi::xml_node& node) {
    Random random(static_cast<uint32_t>(integer(node, "seed", 7)));
    const int count = integer(node, "count", 40);
    const Colour c = colour(node, "colour", {1, 0.8, 0.86, 0.9});
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < count; ++i) {
        const double x = random.between(0, canvas.width()), y = random.between(0, canvas.height());
        const double size = random.between(5, 12);
        // A unit circle is turned and squashed into an ellipse; size 10 gives 20 by 11 pixels.
        // Cairo fixes path points when they are added and does not save the path with the state,
        // so the ellipse outlives the restore and is filled afterwards.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, random.between(0, kTau));
        cairo_scale(cr, size, size * 0.55);
        cairo_arc(cr, 0, 0, 1, 0, kTau);
        cairo_restore(cr);
        canvas.setColour(c.withAlpha(c.a * random.between(0.5, 1)));
        cairo_fill(cr);
    }
}

void drawFill(Canvas& canvas, const pugi::xml_node& node) {
    // A colour with alpha below 1 tints the picture so far instead of covering it.
    canvas.setColour(colour(node, "colour", {0, 0, 0, 1}));
    cairo_paint(canvas.cr());
}

void drawBand(Canvas& canvas, const pugi::xml_node& node) {
    const double y = number(node, "y", 300), h = number(node, "height", 120);
    const Colour c = colour(node, "colour", {1, 1, 1, 0.8});
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, canvas.width(), 0);
    // The band fades in over the first fifth of the width and out over the last: on a canvas 1280
    // wide it has full alpha from 256 to 1024.
    cairo_pattern_add_color_stop_rgba(pattern, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(pattern, 0.2, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pattern, 0.8, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_rectangle(cr, 0, y, canvas.width(), h);
    cairo_fill(cr);
}

void drawVignette(Canvas& canvas, const pugi::xml_node& node) {
    const double strength = number(node, "strength", 0.35);
    const double w = canvas.width(), h = canvas.height();
    cairo_t* cr = canvas.cr();
    // Clear out to 0.45 of the height, then darkening towards a circle that reaches past the
    // corners. At 1280 by 720 the radii are 324 and 960 while a corner is 734 away, so it gets
    // about 0.65 of strength.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.75);
    cairo_pattern_add_color_stop_rgba(pattern, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(pattern, 1, 0, 0, 0, strength);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint(cr);
}

void drawText(Canvas& canvas, const pugi::xml_node& node) {
    const std::string text = required(node, "value");
    const double size = number(node, "size", 64);
    const double x = number(node, "x", canvas.width() / 2.0), y = number(node, "y", canvas.height() / 2.0);
    const std::string align = node.attribute("align").as_string("centre");
    cairo_t* cr = canvas.cr();
    cairo_select_font_face(cr, node.attribute("font").as_string("NanumGothic"), CAIRO_FONT_SLANT_NORMAL,
                           node.attribute("bold").as_bool(true) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Face and size must be set before the text is measured, as the extents depend on both.
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // x is the left end, the right end or, for any other align value, the middle of the text; y is
    // the baseline. An advance of 200 at x = 640 starts at 640, 440 or 540.
    const double left = align == "left" ? x : align == "right" ? x - extents.x_advance : x - extents.x_advance / 2;
    const Colour c = colour(node, "colour", {1, 1, 1, 1});
    const Colour shadow = colour(node, "shadow", {0, 0, 0, 0.45});
    // Three strokes of width 9, 6 and 3, each with a third of the shadow's alpha, overlap into a
    // soft edge that is darkest near the letters. The wider ones are also shifted further down and
    // right.
    for (int spread = 3; spread >= 1; --spread) {
        canvas.setColour(shadow.withAlpha(shadow.a / 3));
        // cairo_stroke clears the path, so each round has to set the start point and build the
        // text outline again.
        cairo_move_to(cr, left + spread * 0.6, y + spread);
        cairo_text_path(cr, text.c_str());
        cairo_set_line_width(cr, spread * 3.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    canvas.setColour(c);
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace demomake
