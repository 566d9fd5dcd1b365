/*
 * Paints a corridor seen in perspective, in layers that cover one another. drawCorridor reads the
 * colours and the vanishing point from the recipe node and hands the same look and perspective to
 * three painters. They must run in order: the shell fills the canvas, then windows, doors and
 * lamps go on top of its surfaces, and a glow veils the result. Positions along the corridor are
 * depths, which Perspective::scaleAt turns into the scales that the quads span.
 */
#include "demo-make/Interiors.h"
#include "demo-make/Perspective.h"
#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

struct CorridorLook {
    Colour wall, floor, ceiling, sky, light, door;
};

void paintShell(Canvas& canvas, const Perspective& p, const CorridorLook& look, double far) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    p.quad(cr, 0, 0, w, 0, 1, far);  // ceiling
    // Setting a source leaves the current path alone, so the quad can be laid down first and its
    // gradient chosen afterwards.
    verticalGradient(cr, 0, p.y(0, far), look.ceiling.darker(0.1), look.ceiling.lighter(0.15));
    cairo_fill(cr);
    p.quad(cr, 0, h, w, h, 1, far);  // floor
    verticalGradient(cr, p.y(h, far), h, look.floor.lighter(0.1), look.floor.darker(0.2));
    cairo_fill(cr);
    p.quad(cr, 0, 0, 0, h, 1, far);  // left wall, the window side
    cairo_pattern_t* left = cairo_pattern_create_linear(0, 0, p.x(0, far), 0);
    cairo_pattern_add_color_stop_rgb(left, 0, look.wall.r, look.wall.g, look.wall.b);
    const Colour deep = look.wall.darker(0.12);
    cairo_pattern_add_color_stop_rgb(left, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, left);
    cairo_pattern_destroy(left);
    cairo_fill(cr);
    p.quad(cr, w, 0, w, h, 1, far);  // right wall
    canvas.setColour(look.wall.darker(0.08));
    cairo_fill(cr);
    // The end wall spans the canvas corners projected at the far scale, the same scale at which
    // the four side surfaces stop, so the planes meet without gaps.
    cairo_rectangle(cr, p.x(0, far), p.y(0, far), p.x(w, far) - p.x(0, far), p.y(h, far) - p.y(0, far));
    canvas.setColour(look.wall.mix(look.light, 0.25));  // far end, lit by its own window
    cairo_fill(cr);
    // Both corners are projected first and the size is taken as their difference, because
    // cairo_rectangle wants a width and height.
    const double fx = p.x(w * 0.35, far), fy = p.y(h * 0.22, far);
    cairo_rectangle(cr, fx, fy, p.x(w * 0.65, far) - fx, p.y(h * 0.6, far) - fy);
    verticalGradient(cr, fy, p.y(h * 0.6, far), look.sky.lighter(0.3), look.light);
    cairo_fill(cr);
}

void paintWindows(Canvas& canvas, const Perspective& p, const CorridorLook& look) {
    cairo_t* cr = canvas.cr();
    const double h = canvas.height();
    for (int i = 0; i < 6; ++i) {
        // Windows repeat every 0.75 of depth and are 0.55 long: the first runs from 0.15 to 0.70,
        // the next from 0.90, leaving 0.20 of wall between them.
        const double s0 = Perspective::scaleAt(0.15 + i * 0.75), s1 = Perspective::scaleAt(0.15 + i * 0.75 + 0.55);
        p.quad(cr, 0, h * 0.16, 0, h * 0.62, s0, s1);
        verticalGradient(cr, p.y(h * 0.16, s0), p.y(h * 0.62, s0), look.sky, look.sky.lighter(0.55));
        cairo_fill_preserve(cr);
        canvas.setColour(look.wall.lighter(0.5));
        // The line width is multiplied by the window's starting scale, so frames thin out along
        // with the windows.
        cairo_set_line_width(cr, 10 * s0);
        cairo_stroke(cr);
        // Both edges share the height 0.39, midway between 0.16 and 0.62, so the quad collapses to
        // a line that only the stroke makes visible, still in the frame colour.
        p.quad(cr, 0, h * 0.39, 0, h * 0.39, s0, s1);  // the sash bar
        cairo_set_line_width(cr, 6 * s0);
        cairo_stroke(cr);
        // sunlight the window throws on the floor, a little farther along
        const double f0 = Perspective::scaleAt(0.35 + i * 0.75), f1 = Perspective::scaleAt(0.35 + i * 0.75 + 0.6);
        p.quad(cr, 40, h, 520, h, f0, f1);
        canvas.setColour(look.light.withAlpha(0.28));
        cairo_fill(cr);
    }
}

void paintDoorsAndLights(Canvas& canvas, const Perspective& p, const CorridorLook& look) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    for (int i = 0; i < 3; ++i) {
        // Doors start at depths 0.3, 1.8 and 3.3 and are 0.7 long. The glass lies inside that
        // length, from 0.15 to 0.55, while the notice board begins at 0.8, on the wall past the
        // door.
        const double s0 = Perspective::scaleAt(0.3 + i * 1.5), s1 = Perspective::scaleAt(0.3 + i * 1.5 + 0.7);
        p.quad(cr, w, h * 0.22, w, h, s0, s1);
        canvas.setColour(look.door);
        cairo_fill(cr);
        p.quad(cr, w, h * 0.3, w, h * 0.5, Perspective::scaleAt(0.3 + i * 1.5 + 0.15),
               Perspective::scaleAt(0.3 + i * 1.5 + 0.55));  // the door's glass
        canvas.setColour(look.sky.lighter(0.4).withAlpha(0.8));
        cairo_fill(cr);
        p.quad(cr, w, h * 0.12, w, h * 0.18, Perspective::scaleAt(0.3 + i * 1.5 + 0.8),
               Perspective::scaleAt(0.3 + i * 1.5 + 1.2));  // a notice board
        canvas.setColour(look.door.lighter(0.55));
        cairo_fill(cr);
    }
    for (int i = 0; i < 7; ++i) {
        const double s0 = Perspective::scaleAt(0.2 + i * 0.6), s1 = Perspective::scaleAt(0.2 + i * 0.6 + 0.18);
        p.quad(cr, w * 0.42, 0, w * 0.58, 0, s0, s1);
        canvas.setColour(look.light.lighter(0.7));
        cairo_fill(cr);
    }
    for (const double x : {0.0, w}) {  // skirting boards
        p.quad(cr, x, h - 24, x, h, 1, Perspective::scaleAt(8));
        canvas.setColour(look.door.darker(0.2));
        cairo_fill(cr);
    }
}

}  // namespace

void drawCorridor(Canvas& canvas, const pugi::xml_node& node) {
    // The initialisers are positional, so their order must follow the fields of CorridorLook.
    const CorridorLook look{colour(node, "wall", {0.9, 0.88, 0.82, 1}), colour(node, "floor", {0.6, 0.5, 0.4, 1}),
                            colour(node, "ceiling", {0.95, 0.95, 0.92, 1}), colour(node, "sky", {0.55, 0.75, 0.95, 1}),
                            colour(node, "light", {1, 0.95, 0.8, 1}), colour(node, "door", {0.55, 0.4, 0.3, 1})};
    const Perspective p{number(node, "vx", 700), number(node, "vy", 330)};
    paintShell(canvas, p, look, Perspective::scaleAt(8));
    paintWindows(canvas, p, look);
    paintDoorsAndLights(canvas, p, look);
    // Painted last and centred on the vanishing point, so the haze lies over everything and is
    // strongest at the far end.
    softSpot(canvas.cr(), p.vx, p.vy, 500, look.light.withAlpha(0.18));
}

}  // namespace demomake
