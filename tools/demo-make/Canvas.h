#pragma once
// A cairo context drawing straight into a Picture's pixels (both are premultiplied ARGB32 with
// packed rows), so the finished drawing needs no copy before it is encoded.

#include <cairo.h>

#include <memory>

#include "demo-make/Colour.h"
#include "stage/picture/Picture.h"

namespace demomake {

class Canvas {
public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() { return cr_.get(); }
    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }
    void setColour(const Colour& c) { cairo_set_source_rgba(cr(), c.r, c.g, c.b, c.a); }
    // Ends drawing and hands the pixels over; the canvas is spent afterwards.
    stage::Picture finish();

private:
    struct SurfaceClose {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    struct ContextClose {
        void operator()(cairo_t* c) const { cairo_destroy(c); }
    };
    stage::Picture picture_;
    std::unique_ptr<cairo_surface_t, SurfaceClose> surface_;
    std::unique_ptr<cairo_t, ContextClose> cr_;
};

// Paints a soft radial spot: full colour at the centre fading to nothing at radius r.
void softSpot(cairo_t* cr, double x, double y, double r, const Colour& colour);
// A vertical linear gradient source from y0 to y1.
void verticalGradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);

}  // namespace demomake
