/*
 * Draws with cairo directly in a picture's pixel memory, then gives the picture away. The
 * constructor stacks a surface on the pixels and a context on the surface, and finish() takes them
 * down in reverse. The two free helpers work on a bare context: one paints, the other only sets
 * the source for the caller's next fill.
 */
#include "demo-make/Canvas.h"

#include <stdexcept>

namespace demomake {
namespace {

stage::Picture blankPicture(int width, int height) {
    std::optional<stage::Picture> picture = stage::Picture::create(width, height);
    if (!picture) throw std::invalid_argument("canvas size out of range");
    return std::move(*picture);
}

}  // namespace

Canvas::Canvas(int width, int height) : picture_(blankPicture(width, height)) {
    auto* data = reinterpret_cast<unsigned char*>(picture_.pixels().data());
    // The surface borrows this memory, so picture_ must outlive it; as the first member declared,
    // it is destroyed last.
    surface_.reset(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, width * 4));
    cr_.reset(cairo_create(surface_.get()));
    if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo context failed");
}

stage::Picture Canvas::finish() {
    // The context holds a reference to the surface, so it goes first; the flush completes pending
    // drawing before the pixels leave.
    cr_.reset();
    cairo_surface_flush(surface_.get());
    surface_.reset();
    picture_.touch();
    return std::move(picture_);
}

void softSpot(cairo_t* cr, double x, double y, double r, const Colour& colour) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(pattern, 0, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(pattern, 0.45, colour.r, colour.g, colour.b, colour.a * 0.45);
    cairo_pattern_add_color_stop_rgba(pattern, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, pattern);
    // cairo_arc adds a line from any current point, so callers must have used up their path.
    cairo_arc(cr, x, y, r, 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void verticalGradient(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

}  // namespace demomake
