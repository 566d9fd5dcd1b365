/*
 * Turns rectangles, ellipses and path text into lists of path operations, so later code sees just
 * moves, lines, cubic curves and closes. The two shape functions compute their points directly,
 * while parsePathData pulls commands and numbers from a PathReader and tracks the current point
 * and the start of the subpath. Curved corners and quadratic curves are rewritten as cubics here.
 * Parsing is all or nothing: one bad number or unknown command discards the operations gathered so
 * far.
 */
#include "stage/clips/PathData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace stage {

namespace {

// Control-point distance of a cubic that approximates a quarter circle.
constexpr double kKappa = 0.5522847498;

// A move or line keeps its point in the first slot, a curve keeps its end point in the third,
// after the two control points.
PathOp moveTo(Point p) { return {PathOp::Kind::MoveTo, p, {}, {}}; }
PathOp lineTo(Point p) { return {PathOp::Kind::LineTo, p, {}, {}}; }
PathOp curveTo(Point c1, Point c2, Point p) { return {PathOp::Kind::CurveTo, c1, c2, p}; }
PathOp closePath() { return {PathOp::Kind::Close, {}, {}, {}}; }

// A cursor over the text, which it views without copying, so the text must outlive the reader.
// Whitespace and commas count alike as separators, in any number.
class PathReader {
public:
    explicit PathReader(std::string_view d) : d_(d) {}

    bool atEnd() {
        skipSeparators();
        return pos_ >= d_.size();
    }
    bool nextIsCommand() {
        skipSeparators();
        return pos_ < d_.size() && std::isalpha(static_cast<unsigned char>(d_[pos_]));
    }
    // Reads without a bounds check, so call it only right after nextIsCommand() returned true.
    char command() { return d_[pos_++]; }
    std::optional<double> number() {
        skipSeparators();
        double v = 0;
        // The number ends where from_chars stops, so separators are optional: "10-5" reads as 10
        // and then -5.
        const char* begin = d_.data() + pos_;
        auto [end, ec] = std::from_chars(begin, d_.data() + d_.size(), v);
        // from_chars also accepts "inf" and "nan", which must not reach the geometry, hence the
        // finite check. On failure the position stays at the offending text.
        if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
        pos_ += static_cast<size_t>(end - begin);
        return v;
    }
    std::optional<Point> point() {
        auto x = number();
        if (!x) return std::nullopt;
        auto y = number();
        if (!y) return std::nullopt;
        return Point{*x, *y};
    }

private:
    void skipSeparators() {
        while (pos_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[pos_])) || d_[pos_] == ','))
            ++pos_;
    }
    std::string_view d_;
    size_t pos_ = 0;
};

Point offset(Point p, Point by) { return {p.x + by.x, p.y + by.y}; }

}  // namespace

std::vector<PathOp> roundedRectPath(Rect r, double radius) {
    // Half the shorter side is the limit, since beyond it the corner curves would overlap: a 100
    // by 40 rectangle with radius 30 gets 20.
    const double k = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (k <= 0) {
        return {moveTo({r.x, r.y}), lineTo({r.right(), r.y}), lineTo({r.right(), r.bottom()}),
                lineTo({r.x, r.bottom()}), closePath()};
    }
    // Distance of the control points from the corner itself, not from the ends of the curve. With
    // a radius of 10 it is about 4.48, leaving about 5.52 to the curve's end.
    const double c = k * (1 - kKappa);
    const double l = r.x, t = r.y, rt = r.right(), b = r.bottom();
    return {moveTo({l + k, t}),
            lineTo({rt - k, t}),
            curveTo({rt - c, t}, {rt, t + c}, {rt, t + k}),
            lineTo({rt, b - k}),
            curveTo({rt, b - c}, {rt - c, b}, {rt - k, b}),
            lineTo({l + k, b}),
            curveTo({l + c, b}, {l, b - c}, {l, b - k}),
            lineTo({l, t + k}),
            curveTo({l, t + c}, {l + c, t}, {l + k, t}),
            closePath()};
}

// Four quarter curves, starting at the right end of the horizontal axis and passing the points at
// cy + ry, cx - rx and cy - ry. The last one ends exactly on the starting point before the close.
std::vector<PathOp> ellipsePath(Rect r) {
    const double rx = r.width / 2, ry = r.height / 2;
    const double cx = r.x + rx, cy = r.y + ry;
    const double ox = rx * kKappa, oy = ry * kKappa;
    return {moveTo({cx + rx, cy}),
            curveTo({cx + rx, cy + oy}, {cx + ox, cy + ry}, {cx, cy + ry}),
            curveTo({cx - ox, cy + ry}, {cx - rx, cy + oy}, {cx - rx, cy}),
            curveTo({cx - rx, cy - oy}, {cx - ox, cy - ry}, {cx, cy - ry}),
            curveTo({cx + ox, cy - ry}, {cx + rx, cy - oy}, {cx + rx, cy}),
            closePath()};
}

// Each pass of the loop reads one command with its operands, or one more set of operands for the
// previous command, so "L 1 1 2 2" gives two lines. Empty text gives an empty list, not nullopt.
std::optional<std::vector<PathOp>> parsePathData(std::string_view d) {
    PathReader in(d);
    std::vector<PathOp> ops;
    Point current{}, start{};
    char command = 0;
    while (!in.atEnd()) {
        if (in.nextIsCommand()) {
            command = in.command();
        } else if (command == 0 || command == 'Z' || command == 'z') {
            return std::nullopt;  // numbers without a command
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        // Relative operands are added to the point where the previous operation ended, absolute
        // ones to zero. All the points of one curve share this base.
        const Point base = relative ? current : Point{};
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
        case 'L': {
            auto p = in.point();
            if (!p) return std::nullopt;
            current = offset(*p, base);
            if (std::toupper(static_cast<unsigned char>(command)) == 'M') {
                ops.push_back(moveTo(current));
                start = current;
                command = relative ? 'l' : 'L';  // later pairs are lines
            } else {
                ops.push_back(lineTo(current));
            }
            break;
        }
        case 'H': {
            auto x = in.number();
            if (!x) return std::nullopt;
            // Just x moves and y is kept: after "M10 10", "h5" draws to (15, 10).
            current.x = *x + base.x;
            ops.push_back(lineTo(current));
            break;
        }
        case 'V': {
            auto y = in.number();
            if (!y) return std::nullopt;
            current.y = *y + base.y;
            ops.push_back(lineTo(current));
            break;
        }
        case 'C': {
            auto c1 = in.point(), c2 = in.point(), p = in.point();
            if (!c1 || !c2 || !p) return std::nullopt;
            ops.push_back(curveTo(offset(*c1, base), offset(*c2, base), offset(*p, base)));
            current = offset(*p, base);
            break;
        }
        case 'Q': {
            auto c = in.point(), p = in.point();
            if (!c || !p) return std::nullopt;
            const Point q = offset(*c, base), end = offset(*p, base);
            // A quadratic equals the cubic whose control points lie two thirds of the way from
            // each end to its single control point. From (0, 0) with control (3, 3) to (6, 0),
            // they are (2, 2) and (4, 2).
            ops.push_back(curveTo({current.x + 2.0 / 3 * (q.x - current.x), current.y + 2.0 / 3 * (q.y - current.y)},
                                  {end.x + 2.0 / 3 * (q.x - end.x), end.y + 2.0 / 3 * (q.y - end.y)}, end));
            current = end;
            break;
        }
        case 'Z':
            ops.push_back(closePath());
            // Closing returns to the start of the subpath, so a relative command that follows is
            // measured from there.
            current = start;
            break;
        default:
            return std::nullopt;
        }
    }
    // Drawing needs a starting point, so "L5 5" on its own is rejected although each operand was
    // readable.
    if (!ops.empty() && ops.front().kind != PathOp::Kind::MoveTo) return std::nullopt;
    return ops;
}

}  // namespace stage
