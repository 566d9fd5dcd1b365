/*
 * Turns mask descriptions in XML into grey pictures. Each pattern function reads its parameters
 * from the node and returns a closure, which draw() calls for each pixel with a Spot. A closure
 * scores points on its own scale, often as a negated distance so that near points come out bright.
 * Only draw() maps scores to grey levels, once it has the lowest and highest, so a new pattern
 * needs a branch in patternOf() but no scaling.
 */
#include "demo-make/Masks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

#include "demo-make/Random.h"
#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

constexpr double kPi = std::numbers::pi;

// Coordinates handed to a pattern: u, v in 0..1 across the picture, aspect-true distances from
// the centre (dx, dy with the width as 1) and the pixel's indices.
struct Spot {
    double u, v, dx, dy;
    int x, y;
    double distance() const { return std::hypot(dx, dy); }
    double angle() const { return std::atan2(dx, -dy); }  // 0 at twelve o'clock, clockwise
};

// A pattern answers how early a point is uncovered: larger is earlier.
using Pattern = std::function<double(const Spot&)>;

// At angle 0 the score falls from left to right, so the left edge opens first; at 90 the top does.
// The 9/16 weighs v for a 16:9 picture, such as the default 320 by 180.
Pattern linear(const pugi::xml_node& node) {
    const double a = number(node, "angle", 0) * kPi / 180;
    return [c = std::cos(a), s = std::sin(a)](const Spot& p) { return -(p.u * c + p.v * s * 9.0 / 16.0); };
}

Pattern blinds(const pugi::xml_node& node) {
    const double count = integer(node, "count", 12);
    const bool across = std::string(node.attribute("direction").as_string("horizontal")) == "horizontal";
    return [count, across](const Spot& p) {
        // Only the fraction counts, so the score restarts in each strip: with 12 strips, v = 0.125
        // gives t = 1.5 and a score of -0.5, halfway through the second strip.
        const double t = (across ? p.v : p.u) * count;
        return -(t - std::floor(t));
    };
}

Pattern split(const pugi::xml_node& node) {
    const bool alongX = std::string(node.attribute("axis").as_string("x")) == "x";
    const bool inward = node.attribute("inward").as_bool(false);
    return [alongX, inward](const Spot& p) {
        const double t = std::abs((alongX ? p.u : p.v) - 0.5);
        return inward ? t : -t;
    };
}

Pattern radial(const pugi::xml_node& node) {
    const bool inward = node.attribute("inward").as_bool(false);
    return [inward](const Spot& p) { return inward ? p.distance() : -p.distance(); };
}

Pattern quarters(const pugi::xml_node&) {
    return [](const Spot& p) {
        // The abs calls fold the four quadrants onto one, whose centre is (0.25, 9/64) in a 16:9
        // picture, so four circles grow at once.
        const double qx = std::abs(std::abs(p.dx) - 0.25), qy = std::abs(std::abs(p.dy) - 9.0 / 64.0);
        return -std::hypot(qx, qy);
    };
}

Pattern clock(const pugi::xml_node&) {
    return [](const Spot& p) {
        const double a = p.angle();
        // atan2 gives the left half negative angles; adding a full turn lets the sweep run on from
        // 0 to 2 pi, so nine o'clock scores as 3/2 pi, not -1/2 pi.
        return -(a < 0 ? a + 2 * kPi : a);
    };
}

Pattern noise(const pugi::xml_node& node, int width, int height) {
    // Held by shared_ptr so that copies of the std::function share one table. It is indexed by
    // pixel, so width and height must be those draw() loops over.
    auto values = std::make_shared<std::vector<double>>(static_cast<size_t>(width) * static_cast<size_t>(height));
    Random random(static_cast<uint32_t>(integer(node, "seed", 1)));
    for (double& value : *values) value = random.unit();
    return [values, width](const Spot& p) { return (*values)[static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)]; };
}

Pattern wave(const pugi::xml_node& node) {
    const double waves = number(node, "waves", 4), depth = number(node, "depth", 0.08);
    return [waves, depth](const Spot& p) { return -(p.u + depth * std::sin(p.v * waves * 2 * kPi)); };
}

Pattern ripple(const pugi::xml_node& node) {
    const double rings = number(node, "rings", 8), depth = number(node, "depth", 0.03);
    return [rings, depth](const Spot& p) { return -(p.distance() + depth * std::sin(p.distance() * rings * 2 * kPi)); };
}

Pattern star(const pugi::xml_node& node) {
    const double points = integer(node, "points", 5);
    return [points](const Spot& p) {
        // reach swings between 0.55 and 1.45; dividing by it opens the star's points early, the
        // first at twelve o'clock.
        const double reach = 1 + 0.45 * std::cos(p.angle() * points);
        return -p.distance() / reach;
    };
}

Pattern drops(const pugi::xml_node& node, int width) {
    const int column = std::max(1, integer(node, "column", 6));
    // Two entries more than the whole columns, because blending reads i + 1: width 320 and column
    // 6 give 55 entries, and pixel 319 reads entries 53 and 54.
    auto delays = std::make_shared<std::vector<double>>(static_cast<size_t>(width / column + 2));
    Random random(static_cast<uint32_t>(integer(node, "seed", 1)));
    for (double& delay : *delays) delay = random.unit();
    return [delays, column](const Spot& p) {
        const auto i = static_cast<size_t>(p.x / column);
        const double t = static_cast<double>(p.x % column) / column;  // blend neighbours: drips, not bars
        const double delay = (*delays)[i] * (1 - t) + (*delays)[i + 1] * t;
        return -(p.v * 0.65 + delay * 0.35);
    };
}

Pattern spiral(const pugi::xml_node& node) {
    const double turns = number(node, "turns", 2);
    return [turns](const Spot& p) {
        // Runs from 0 to 1 starting at six o'clock; the jump back to 0 there vanishes when only
        // the fraction of arm is used.
        const double a = (p.angle() + kPi) / (2 * kPi);
        const double arm = a + p.distance() * turns;
        return -(0.55 * p.distance() + 0.45 * (arm - std::floor(arm)));
    };
}

Pattern patternOf(const pugi::xml_node& node, int width, int height) {
    const std::string kind = required(node, "pattern");
    if (kind == "linear") return linear(node);
    if (kind == "blinds") return blinds(node);
    if (kind == "split") return split(node);
    if (kind == "radial") return radial(node);
    if (kind == "quarters") return quarters(node);
    if (kind == "clock") return clock(node);
    if (kind == "noise") return noise(node, width, height);
    if (kind == "wave") return wave(node);
    if (kind == "ripple") return ripple(node);
    if (kind == "star") return star(node);
    if (kind == "drops") return drops(node, width);
    if (kind == "spiral") return spiral(node);
    throw RecipeError("mask " + required(node, "name") + ": unknown pattern " + kind);
}

uint32_t grey(int level) {
    const auto g = static_cast<uint32_t>(level);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

}  // namespace

MaskBook MaskBook::load(const std::filesystem::path& recipe) {
    MaskBook book;
    const pugi::xml_parse_result parsed = book.document_.load_file(recipe.c_str());
    if (!parsed) throw RecipeError(recipe.string() + ": " + parsed.description());
    return book;
}

std::vector<std::string> MaskBook::names() const {
    std::vector<std::string> names;
    for (const pugi::xml_node& node : document_.document_element().children("mask")) names.push_back(required(node, "name"));
    return names;
}

stage::Picture MaskBook::draw(const std::string& name) const {
    const pugi::xml_node root = document_.document_element();
    // With duplicate names the first mask in the recipe wins.
    const pugi::xml_node node = root.find_child_by_attribute("mask", "name", name.c_str());
    if (!node) throw RecipeError("no mask named " + name);
    const int width = integer(root, "width", 320), height = integer(root, "height", 180);
    const Pattern pattern = patternOf(node, width, height);
    std::vector<double> values;
    values.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            // Sampled at the pixel centre. Scaling dy by height / width keeps circles round: at
            // 320 by 180 it stays within about 0.28 of zero.
            values.push_back(pattern({u, v, u - 0.5, (v - 0.5) * height / width, x, y}));
        }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // A flat pattern would divide by zero; a span of 1 turns it wholly black instead.
    const double span = *high - *low > 0 ? *high - *low : 1;
    std::optional<stage::Picture> picture = stage::Picture::create(width, height);
    if (!picture) throw RecipeError("mask size out of range");
    auto pixel = picture->pixels().begin();
    // With scores from -0.5 to 0, a score of -0.25 gives 127.5, which rounds to level 128.
    for (const double value : values) *pixel++ = grey(static_cast<int>(std::lround((value - *low) / span * 255)));
    picture->touch();
    return std::move(*picture);
}

}  // namespace demomake
