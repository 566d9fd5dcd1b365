#pragma once
// One-point perspective: a point of the near frame (the picture's edges) seen at depth scale s
// lies on the line to the vanishing point, s = 1 at the frame and 0 at the vanishing point.

#include <cairo.h>

namespace demomake {

struct Perspective {
    double vx = 640;
    double vy = 340;

    // Depth scale for a distance along the view (0 is the frame; larger is farther).
    static double scaleAt(double depth) { return 1.0 / (1.0 + depth); }
    double x(double frameX, double s) const { return vx + (frameX - vx) * s; }
    double y(double frameY, double s) const { return vy + (frameY - vy) * s; }

    // A quadrilateral on a wall or floor between two depths, from two frame points.
    void quad(cairo_t* cr, double ax, double ay, double bx, double by, double s0, double s1) const {
        cairo_move_to(cr, x(ax, s0), y(ay, s0));
        cairo_line_to(cr, x(bx, s0), y(by, s0));
        cairo_line_to(cr, x(bx, s1), y(by, s1));
        cairo_line_to(cr, x(ax, s1), y(ay, s1));
        cairo_close_path(cr);
    }
};

}  // namespace demomake
