/*
 * Paints vector items with cairo straight into the pixels of a picture supplied by the caller.
 * drawShape wraps those pixels in a surface, moves the corner of the area to pixel (0, 0) and
 * draws the items in list order, later ones over earlier ones. Each item's path is traced once and
 * used for both its fill and its stroke.
 */
#include "stage/display/ShapeRaster.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace stage {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;

struct Rgba {
    double r, g, b, a;
};

Rgba straightRgba(uint32_t argb) {
    // Colours stay straight, as cairo premultiplies them itself: 0x80FF0000 gives red 1 and alpha
    // 128/255, about 0.5.
    auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFFu) / 255.0; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

PatternPtr gradientPattern(const Paint& paint) {
    // The radial gradient grows from a circle of radius 0, so offset 0 is the centre and offset 1
    // lies at radius to.x; to.y is not used.
    PatternPtr pattern(paint.kind == Paint::Kind::Linear
                           ? cairo_pattern_create_linear(paint.from.x, paint.from.y, paint.to.x, paint.to.y)
                           : cairo_pattern_create_radial(paint.from.x, paint.from.y, 0, paint.from.x,
                                                         paint.from.y, paint.to.x),
                       cairo_pattern_destroy);
    for (const ColorStop& stop : paint.stops) {
        Rgba c = straightRgba(stop.argb);
        cairo_pattern_add_color_stop_rgba(pattern.get(), stop.offset, c.r, c.g, c.b, c.a);
    }
    return pattern;
}

void setSource(cairo_t* cr, const Paint& paint) {
    if (paint.kind == Paint::Kind::Solid) {
        Rgba c = straightRgba(paint.argb);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        return;
    }
    PatternPtr pattern = gradientPattern(paint);
    // The context takes its own reference, so the pattern may be released on return.
    cairo_set_source(cr, pattern.get());
}

void tracePath(cairo_t* cr, const std::vector<PathOp>& path) {
    cairo_new_path(cr);
    for (const PathOp& op : path) {
        switch (op.kind) {
            case PathOp::Kind::MoveTo: cairo_move_to(cr, op.p1.x, op.p1.y); break;
            case PathOp::Kind::LineTo: cairo_line_to(cr, op.p1.x, op.p1.y); break;
            case PathOp::Kind::CurveTo:
                cairo_curve_to(cr, op.p1.x, op.p1.y, op.p2.x, op.p2.y, op.p3.x, op.p3.y);
                break;
            case PathOp::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

// Round joins and caps keep every stroke within half its width of the path.
void drawItem(cairo_t* cr, const ShapeItem& item) {
    tracePath(cr, item.path);
    if (item.fill) {
        setSource(cr, *item.fill);
        // Preserving keeps the path for the stroke, which comes second so that its inner half
        // covers the edge of the fill.
        cairo_fill_preserve(cr);
    }
    if (item.stroke) {
        setSource(cr, *item.stroke);
        cairo_set_line_width(cr, item.strokeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

}  // namespace

void drawShape(const std::vector<ShapeItem>& items, IntRect area, Picture& target) {
    // Items blend with what is already there, so old pixels must become transparent first.
    std::ranges::fill(target.pixels(), 0u);
    auto* data = reinterpret_cast<unsigned char*>(target.pixels().data());
    // Nothing is copied: cairo writes premultiplied pixels into the picture, whose rows must
    // follow each other without padding.
    SurfacePtr surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, target.width(),
                                                           target.height(), target.width() * 4),
                       cairo_surface_destroy);
    ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
    // For an area at (-2, 5) this shifts by (2, -5), which puts that corner on the first pixel.
    cairo_translate(cr.get(), -area.x, -area.y);
    for (const ShapeItem& item : items) drawItem(cr.get(), item);
    cr.reset();
    // Completes pending drawing, so the pixels are final before the picture is touched.
    cairo_surface_flush(surface.get());
    target.touch();
}

}  // namespace stage
