#include "stage/picture/Geometry.h"

#include <numbers>

namespace stage {

IntRect IntRect::intersect(const IntRect& o) const {
    int l = std::max(x, o.x), t = std::max(y, o.y);
    int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

IntRect IntRect::unite(const IntRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int l = std::min(x, o.x), t = std::min(y, o.y);
    int r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

Rect Rect::intersect(const Rect& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (!(r > l) || !(b > t)) return {};
    return {l, t, r - l, b - t};
}

Rect Rect::unite(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

IntRect Rect::roundOut() const {
    if (empty()) return {};
    constexpr double kLimit = 1 << 28;  // far outside any stage; keeps the int conversion defined
    double l = std::clamp(std::floor(x), -kLimit, kLimit);
    double t = std::clamp(std::floor(y), -kLimit, kLimit);
    double r = std::clamp(std::ceil(right()), -kLimit, kLimit);
    double b = std::clamp(std::ceil(bottom()), -kLimit, kLimit);
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}

IntRect Rect::roundIn() const {
    if (empty()) return {};
    constexpr double kLimit = 1 << 28;
    double l = std::clamp(std::ceil(x), -kLimit, kLimit);
    double t = std::clamp(std::ceil(y), -kLimit, kLimit);
    double r = std::clamp(std::floor(right()), -kLimit, kLimit);
    double b = std::clamp(std::floor(bottom()), -kLimit, kLimit);
    if (r <= l || b <= t) return {};
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}

Matrix Matrix::rotation(double degrees) {
    double r = degrees * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b,         b * m.a + d * m.b,
            a * m.c + c * m.d,         b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx,  b * m.tx + d * m.ty + ty};
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    if (std::abs(det) <= 1e-12) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::mapRect(const Rect& r) const {
    if (r.empty()) return {};
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

}  // namespace stage
