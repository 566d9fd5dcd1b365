#pragma once
// Vector art: a list of filled (and optionally stroked) paths in local space, rasterised on the CPU
// (cairo) into a picture that is cached until the shape changes and shared with every shape of the
// same art. A shape that is one plain
// rectangle of one colour also offers that colour as a single pixel, which the renderer stretches
// over the rectangle instead of asking for the raster.

#include <memory>
#include <optional>
#include <vector>

#include "stage/display/Node.h"
#include "stage/picture/Picture.h"

namespace stage {

struct ColorStop {
    double offset = 0;  // 0..1
    uint32_t argb = 0;  // straight alpha
};

struct Paint {
    enum class Kind : uint8_t { Solid, Linear, Radial } kind = Kind::Solid;
    uint32_t argb = 0xFF000000;       // solid colour, straight alpha
    std::vector<ColorStop> stops;     // gradients
    Point from{}, to{};               // linear: from -> to; radial: centre `from`, radius to.x
};

struct PathOp {
    enum class Kind : uint8_t { MoveTo, LineTo, CurveTo, Close } kind = Kind::MoveTo;
    Point p1{}, p2{}, p3{};
};

struct ShapeItem {
    std::vector<PathOp> path;
    std::optional<Paint> fill;
    std::optional<Paint> stroke;
    double strokeWidth = 1;
};

// The rectangle (whole local units) and its colour, premultiplied as the raster would hold it.
struct SolidRect {
    Rect rect;
    const Picture* texel = nullptr;
};

class Shape : public Node {
public:
    void clear();
    void addItem(ShapeItem item);
    // Conveniences that build items.
    void addRect(Rect r, Paint fill, double cornerRadius = 0);
    void addEllipse(Rect r, Paint fill);
    const std::vector<ShapeItem>& items() const { return items_; }

    Rect contentBounds() const override;
    bool hitTestContent(Point local) const override;  // by the bounds of the filled items
    const Picture* contentPicture() const override;
    Point contentOrigin() const override;
    // Bytes of the raster made (0 until something asks for the picture), in memory or parked.
    size_t rasterBytes() const {
        return raster_ ? static_cast<size_t>(raster_->width()) * static_cast<size_t>(raster_->height()) * sizeof(uint32_t) : 0;
    }
    // The picture is the raster of the current art; asks for no raster.
    bool isRaster(const Picture& p) const { return !rasterStale_ && raster_.get() == &p; }
    // Of the raster's bytes, those held in memory: none while it is parked in its texture.
    size_t heldRasterBytes() const { return raster_ && raster_->parked() ? 0 : rasterBytes(); }
    // Set when the shape is one unstroked, square-cornered rectangle with a solid fill whose edges
    // lie on whole local units, so the raster would be that colour over exactly that rectangle.
    std::optional<SolidRect> solidRect() const;

private:
    void rasterise() const;
    std::vector<ShapeItem> items_;
    mutable std::shared_ptr<const Picture> raster_;
    mutable Point rasterOrigin_{};
    mutable bool rasterStale_ = true;
    mutable std::optional<Picture> texel_;
    mutable bool texelStale_ = true;
};

}  // namespace stage
