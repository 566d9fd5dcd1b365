#pragma once
// Points, rectangles and 2D affine matrices shared by the whole stage.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stage {

struct Point {
    double x = 0;
    double y = 0;
};

struct IntPoint {
    int x = 0;
    int y = 0;
};

struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    IntRect intersect(const IntRect& o) const;
    IntRect unite(const IntRect& o) const;  // an empty side is ignored
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool empty() const { return !(width > 0) || !(height > 0); }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    Rect intersect(const Rect& o) const;
    Rect unite(const Rect& o) const;  // an empty side is ignored
    IntRect roundOut() const;         // smallest integer rectangle covering this one
    IntRect roundIn() const;          // largest integer rectangle inside this one
};

inline Rect toRect(IntRect r) {
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
            static_cast<double>(r.height)};
}

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double degrees);

    // (*this) applied after `inner`: result(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
    Matrix inverted() const;  // identity when not invertible
    Rect mapRect(const Rect& r) const;  // bounding box of the mapped corners
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace stage
