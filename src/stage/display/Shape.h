#pragma once
// Vector art: a list of filled (and optionally stroked) paths in local space, rasterised on the CPU
// (cairo) into a picture that is cached until the shape changes.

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
    // Bytes of the CPU raster held now (0 until something asks for the picture).
    size_t rasterBytes() const { return raster_ ? raster_->pixels().size_bytes() : 0; }

private:
    void rasterise() const;
    std::vector<ShapeItem> items_;
    mutable std::optional<Picture> raster_;
    mutable Point rasterOrigin_{};
    mutable bool rasterStale_ = true;
};

}  // namespace stage
