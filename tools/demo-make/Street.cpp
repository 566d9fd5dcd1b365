/*
 * Paints a street running to a vanishing point, from back to front: two rows of buildings,
 * pavement, road, centre dashes and lamps. Each layer covers part of the one before, so the order
 * of the calls matters. The ground and lamps are placed through one Perspective, whose vy also
 * serves as the horizon for the buildings.
 */
#include <cmath>

#include "demo-make/Interiors.h"
#include "demo-make/Perspective.h"
#include "demo-make/Random.h"
#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

struct StreetLook {
    Colour building, window, road, lamp;
};

void paintBuildings(Canvas& canvas, const StreetLook& look, double horizon, Random& random) {
    cairo_t* cr = canvas.cr();
    // The back row comes first, lighter and taller: it rises 78 to 286 pixels above the horizon,
    // the front row 54 to 198.
    for (int layer = 0; layer < 2; ++layer) {
        const Colour body = layer == 0 ? look.building.lighter(0.12) : look.building;
        for (double x = -20; x < canvas.width();) {
            const double width = random.between(70, 160);
            const double top = horizon - random.between(60, 220) * (layer == 0 ? 1.3 : 0.9);
            canvas.setColour(body);
            // The walls run down to the canvas bottom, and the pavement painted later hides their
            // lower part.
            cairo_rectangle(cr, x, top, width, canvas.height() - top);
            cairo_fill(cr);
            // The limits keep each 10 by 12 window inside its wall and above the horizon. About a
            // third of the grid places are lit; the rest stay bare wall.
            for (double wy = top + 14; wy < horizon - 12; wy += 22)
                for (double wx = x + 10; wx < x + width - 16; wx += 20)
                    if (random.unit() < 0.32) {
                        canvas.setColour(look.window.withAlpha(random.between(0.5, 0.95)));
                        cairo_rectangle(cr, wx, wy, 10, 12);
                        cairo_fill(cr);
                    }
            // The gap of up to 20 pixels lets the back row show between the buildings.
            x += width + random.between(0, 20);
        }
    }
}

void paintLamp(Canvas& canvas, const StreetLook& look, const Perspective& p, double frameX, double s) {
    cairo_t* cr = canvas.cr();
    const double h = canvas.height();
    const double foot = p.y(h, s), x = p.x(frameX, s), head = p.y(h * -0.2, s);
    softSpot(cr, x, foot, 360 * s, look.lamp.withAlpha(0.35));  // the pool of light on the ground
    canvas.setColour(look.building.darker(0.5));
    // The floor of 1.5 keeps distant poles visible; it applies once s drops below about 0.107.
    cairo_set_line_width(cr, std::max(1.5, 14 * s));
    cairo_move_to(cr, x, foot);
    cairo_line_to(cr, x, head);
    cairo_stroke(cr);
    softSpot(cr, x, head, 260 * s, look.lamp.withAlpha(0.55));
    canvas.setColour(look.lamp.lighter(0.6));
    cairo_arc(cr, x, head, 22 * s, 0, 6.283185307179586);
    cairo_fill(cr);
}

}  // namespace

void drawStreet(Canvas& canvas, const pugi::xml_node& node) {
    const StreetLook look{colour(node, "building", {0.1, 0.11, 0.2, 1}), colour(node, "window", {1, 0.85, 0.5, 1}),
                          colour(node, "road", {0.16, 0.16, 0.22, 1}), colour(node, "lamp", {1, 0.8, 0.5, 1})};
    Random random(static_cast<uint32_t>(integer(node, "seed", 5)));
    const Perspective p{number(node, "vx", 640), number(node, "horizon", 430)};
    const double w = canvas.width(), h = canvas.height(), far = Perspective::scaleAt(30);
    paintBuildings(canvas, look, p.vy, random);
    cairo_t* cr = canvas.cr();
    // Starts three canvas widths wide at the bottom so the pavement reaches beyond both sides, and
    // ends at the same far scale as the road.
    p.quad(cr, -w, h, 2 * w, h, 1, far);  // pavement
    verticalGradient(cr, p.vy, h, look.road.lighter(0.1), look.road.lighter(0.2));
    cairo_fill(cr);
    p.quad(cr, w * 0.12, h, w * 0.88, h, 1, far);  // road
    verticalGradient(cr, p.vy, h, look.road.darker(0.2), look.road);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {  // centre line dashes
        // Each dash is 0.5 deep and starts 1.2 after the previous one, leaving gaps of 0.7; the
        // last spans depths 13.2 to 13.7.
        p.quad(cr, w * 0.49, h, w * 0.51, h, Perspective::scaleAt(i * 1.2), Perspective::scaleAt(i * 1.2 + 0.5));
        canvas.setColour(look.window.lighter(0.5).withAlpha(0.5));
        cairo_fill(cr);
    }
    // Goes from depth 7.2 down to 0.2, so nearer lamps paint over farther ones. The pairs stand at
    // 6% and 94% of the width, outside the road's 12% to 88%.
    for (int i = 5; i >= 0; --i) {
        const double s = Perspective::scaleAt(0.2 + i * 1.4);
        paintLamp(canvas, look, p, w * 0.06, s);
        paintLamp(canvas, look, p, w * 0.94, s);
    }
}

}  // namespace demomake
