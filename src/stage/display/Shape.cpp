/*
 * Keeps a list of vector items and turns it into pictures only when asked. Changing the list marks
 * two caches stale: the full raster with its origin, renewed by rasterise, and a single pixel of
 * colour, renewed by solidRect when the art is one plain rectangle. Bounds and hit tests read the
 * paths directly and need neither cache. The caches are mutable, so const calls fill them.
 */
#include "stage/display/Shape.h"

#include <algorithm>
#include <cmath>

#include "stage/display/ShapeRaster.h"
#include "stage/display/ShapeRasterCache.h"

namespace stage {

namespace {

// Control points of a cubic quarter ellipse sit this far along the tangents.
constexpr double kKappa = 0.5522847498307936;

// The box of every point of the path; curves stay inside the hull of their control points.
// May have zero width or height (a straight line).
std::optional<Rect> pointBounds(const std::vector<PathOp>& path) {
    std::optional<Rect> box;
    auto include = [&box](Point p) {
        if (!box) {
            // The optional tells "no point yet" from a box of zero size, which a first point or a
            // straight line rightly gives.
            box = Rect{p.x, p.y, 0, 0};
            return;
        }
        double l = std::min(box->x, p.x), t = std::min(box->y, p.y);
        double r = std::max(box->right(), p.x), b = std::max(box->bottom(), p.y);
        box = Rect{l, t, r - l, b - t};
    };
    for (const PathOp& op : path) {
        // Close carries no point; its default p1 of (0, 0) would stretch the box to the origin.
        if (op.kind == PathOp::Kind::Close) continue;
        include(op.p1);
        if (op.kind == PathOp::Kind::CurveTo) {
            include(op.p2);
            include(op.p3);
        }
    }
    return box;
}

Rect itemBounds(const ShapeItem& item) {
    std::optional<Rect> box = pointBounds(item.path);
    if (!box) return {};
    if (!item.stroke) return *box;
    // Half the width on each side is enough because drawItem uses round joins and caps. A line
    // from (0, 0) to (10, 0) with width 4 gives {-2, -2, 14, 4}; a negative width counts as 0.
    double half = std::max(item.strokeWidth, 0.0) / 2;
    return {box->x - half, box->y - half, box->width + 2 * half, box->height + 2 * half};
}

// Infinity equals its own floor, so it has to be ruled out separately.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// The rectangle an axis-aligned four-corner path traces, if it is one on whole units.
std::optional<Rect> plainRectangle(const std::vector<PathOp>& path) {
    using K = PathOp::Kind;
    // These five steps are what roundedRectPath builds for radius 0; a rounded one has ten and is
    // turned away here.
    if (path.size() != 5 || path[0].kind != K::MoveTo || path[4].kind != K::Close) return std::nullopt;
    for (size_t i = 1; i < 4; ++i) {
        if (path[i].kind != K::LineTo) return std::nullopt;
    }
    const Point a = path[0].p1, b = path[1].p1, c = path[2].p1, d = path[3].p1;
    const bool across = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool down = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    // The first edge may run across or down, in either direction. Corners a and c lie opposite
    // each other, so whole coordinates there make b and d whole too.
    if (!(across || down) || !whole(a.x) || !whole(a.y) || !whole(c.x) || !whole(c.y)) return std::nullopt;
    const double l = std::min(a.x, c.x), t = std::min(a.y, c.y);
    Rect r{l, t, std::max(a.x, c.x) - l, std::max(a.y, c.y) - t};
    if (r.empty()) return std::nullopt;
    return r;
}

PathOp moveTo(double x, double y) { return {PathOp::Kind::MoveTo, {x, y}}; }
PathOp lineTo(double x, double y) { return {PathOp::Kind::LineTo, {x, y}}; }
PathOp curveTo(Point c1, Point c2, Point end) { return {PathOp::Kind::CurveTo, c1, c2, end}; }
PathOp closePath() { return {PathOp::Kind::Close}; }

std::vector<PathOp> roundedRectPath(Rect r, double radius) {
    // Opposite corners may meet but not overlap: in a 20 by 10 rectangle a radius of 8 becomes 5.
    double rad = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    // The distance from the corner to a control point, about 4.48 for a radius of 10.
    double k = rad * (1 - kKappa);
    double l = r.x, t = r.y, rr = r.right(), b = r.bottom();
    if (rad <= 0) return {moveTo(l, t), lineTo(rr, t), lineTo(rr, b), lineTo(l, b), closePath()};
    return {moveTo(l + rad, t),
            lineTo(rr - rad, t),
            curveTo({rr - k, t}, {rr, t + k}, {rr, t + rad}),
            lineTo(rr, b - rad),
            curveTo({rr, b - k}, {rr - k, b}, {rr - rad, b}),
            lineTo(l + rad, b),
            curveTo({l + k, b}, {l, b - k}, {l, b - rad}),
            lineTo(l, t + rad),
            curveTo({l, t + k}, {l + k, t}, {l + rad, t}),
            closePath()};
}

std::vector<PathOp> ellipsePath(Rect r) {
    double rx = r.width / 2, ry = r.height / 2;
    double cx = r.x + rx, cy = r.y + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    // Four quarter curves from the rightmost point, each starting where the last ended; in {0, 0,
    // 10, 20} that start is (10, 10).
    return {moveTo(cx + rx, cy),
            curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}),
            curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}),
            curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}),
            curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}),
            closePath()};
}

}  // namespace

void Shape::clear() {
    if (items_.empty()) return;
    items_.clear();
    rasterStale_ = texelStale_ = true;
    markChanged();
}

void Shape::addItem(ShapeItem item) {
    items_.push_back(std::move(item));
    // Two flags, because each cache is renewed on its own; a shared one would let the first
    // renewal hide that the other is still out of date.
    rasterStale_ = texelStale_ = true;
    markChanged();
}

void Shape::addRect(Rect r, Paint fill, double cornerRadius) {
    addItem({roundedRectPath(r, cornerRadius), std::move(fill), std::nullopt});
}

void Shape::addEllipse(Rect r, Paint fill) { addItem({ellipsePath(r), std::move(fill), std::nullopt}); }

Rect Shape::contentBounds() const {
    Rect r;
    for (const ShapeItem& item : items_) r = r.unite(itemBounds(item));
    return r;
}

bool Shape::hitTestContent(Point local) const {
    return std::ranges::any_of(items_, [local](const ShapeItem& item) {
        // An item with only a stroke is not hit, but the stroke of a filled one widens the area
        // that is.
        return item.fill && itemBounds(item).contains(local);
    });
}

const Picture* Shape::contentPicture() const {
    if (rasterStale_) rasterise();
    return raster_.get();
}

Point Shape::contentOrigin() const {
    if (rasterStale_) rasterise();
    return rasterOrigin_;
}

std::optional<SolidRect> Shape::solidRect() const {
    if (items_.size() != 1) return std::nullopt;
    const ShapeItem& item = items_.front();
    if (!item.fill || item.fill->kind != Paint::Kind::Solid || item.stroke) return std::nullopt;
    std::optional<Rect> rect = plainRectangle(item.path);
    if (!rect) return std::nullopt;
    // The pixel is made once and then redrawn in place when the art changes. If it could not be
    // made, the next call tries again.
    if (!texel_) texel_ = Picture::create(1, 1);
    if (!texel_) return std::nullopt;
    if (texelStale_) {
        texelStale_ = false;
        // Drawn by the same rasteriser, so the pixel is exactly what the full raster would hold.
        drawShape({{roundedRectPath({0, 0, 1, 1}, 0), item.fill, std::nullopt}}, {0, 0, 1, 1}, *texel_);
    }
    // The texel belongs to this shape, so the pointer must not be used after the shape is gone.
    return SolidRect{*rect, &*texel_};
}

void Shape::rasterise() const {
    // Cleared even when the raster ends up null, so a shape with no area is not worked through
    // again on each request.
    rasterStale_ = false;
    IntRect area = contentBounds().roundOut();
    rasterOrigin_ = {static_cast<double>(area.x), static_cast<double>(area.y)};
    raster_ = area.empty() ? nullptr : sharedShapeRaster(items_, area);
}

}  // namespace stage
