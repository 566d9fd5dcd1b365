/*
 * Draws pictures from an XML recipe. ArtBook::load parses it, names() and partials() list what it
 * defines, and draw() finds an entry by name. A picture is painted by handing its child elements,
 * in document order, to the painters in the table. A partial is a cut-out of a variant of some
 * picture: both are drawn in full, compared, and only the stated area is returned. Mistakes in the
 * recipe surface as RecipeError.
 */
#include "demo-make/Art.h"

#include <cstring>
#include <functional>
#include <map>

#include "demo-make/Figure.h"
#include "demo-make/Interiors.h"
#include "demo-make/RecipeValues.h"
#include "demo-make/Scenery.h"

namespace demomake {
namespace {

using ElementPainter = std::function<void(Canvas&, const pugi::xml_node&)>;

// Maps an element's name to the function that draws it; a new kind of element needs an entry here.
// The table is built on the first call and shared afterwards.
const std::map<std::string, ElementPainter, std::less<>>& painters() {
    static const std::map<std::string, ElementPainter, std::less<>> table = {
        {"sky", drawSky},         {"glow", drawGlow},         {"sun", drawSun},     {"moon", drawMoon},
        {"stars", drawStars},     {"clouds", drawClouds},     {"hills", drawHills}, {"water", drawWater},
        {"petals", drawPetals},   {"fill", drawFill},         {"band", drawBand},   {"vignette", drawVignette},
        {"text", drawText},       {"corridor", drawCorridor}, {"room", drawRoom},   {"street", drawStreet},
        {"figure", drawFigure},
    };
    return table;
}

// A left-out number becomes 0, so a partial without a width or height has an empty area, which
// drawPartial rejects.
Partial partialOf(const pugi::xml_node& node) {
    return {required(node, "name"), required(node, "base"),
            {integer(node, "x", 0), integer(node, "y", 0), integer(node, "width", 0), integer(node, "height", 0)}};
}

// Tells the attributes that describe the partial itself from those that change the base's figures.
bool isPlacement(const char* attribute) {
    for (const char* own : {"name", "base", "x", "y", "width", "height"})
        if (std::strcmp(attribute, own) == 0) return true;
    return false;
}

// A partial picture must hold every pixel in which the variant differs from its base, or the
// pasted result would not match the variant.
void checkChangesInside(const stage::Picture& base, const stage::Picture& variant, const Partial& partial) {
    // Reads both pictures at the same coordinates, so they must be equally large. They are,
    // because the variant starts as a copy of the base's node, width and height included. The
    // right and bottom edges are exclusive: x = 100 with width 50 covers 100 to 149.
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            const bool inside = x >= partial.area.x && x < partial.area.right() && y >= partial.area.y &&
                                y < partial.area.bottom();
            if (!inside && base.pixel(x, y) != variant.pixel(x, y))
                throw RecipeError(partial.name + ": changes at (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") lie outside its area on " + partial.base);
        }
}

}  // namespace

ArtBook ArtBook::load(const std::filesystem::path& recipe) {
    ArtBook book;
    const pugi::xml_parse_result parsed = book.document_.load_file(recipe.c_str());
    if (!parsed) throw RecipeError(recipe.string() + ": " + parsed.description());
    return book;
}

// Pictures and partials come mixed, in the order of the recipe; one without a name goes through
// required() like any other missing value.
std::vector<std::string> ArtBook::names() const {
    std::vector<std::string> names;
    for (const pugi::xml_node& node : document_.document_element().children())
        if (std::strcmp(node.name(), "picture") == 0 || std::strcmp(node.name(), "partial") == 0)
            names.push_back(required(node, "name"));
    return names;
}

std::vector<Partial> ArtBook::partials() const {
    std::vector<Partial> list;
    for (const pugi::xml_node& node : document_.document_element().children("partial")) list.push_back(partialOf(node));
    return list;
}

// Partials are searched first, so a partial hides a picture of the same name.
stage::Picture ArtBook::draw(std::string_view name) const {
    for (const pugi::xml_node& node : document_.document_element().children("partial"))
        if (name == node.attribute("name").value()) return drawPartial(node);
    return drawPicture(picture(name));
}

// Searches pictures only, so a partial's base cannot be another partial. The returned node is a
// handle into document_ and is valid only as long as that is.
pugi::xml_node ArtBook::picture(std::string_view name) const {
    for (const pugi::xml_node& node : document_.document_element().children("picture"))
        if (name == node.attribute("name").value()) return node;
    throw RecipeError("no picture named " + std::string(name));
}

stage::Picture ArtBook::drawPicture(const pugi::xml_node& picture) const {
    // Without a stated size a picture is 1280 by 720.
    Canvas canvas(integer(picture, "width", 1280), integer(picture, "height", 720));
    for (const pugi::xml_node& element : picture.children()) {
        const auto painter = painters().find(element.name());
        if (painter == painters().end())
            throw RecipeError(std::string(picture.attribute("name").value()) + ": unknown element <" + element.name() + ">");
        // Saving and restoring keeps one painter's transform, clip or colour from reaching the
        // next element. Later elements cover earlier ones.
        cairo_save(canvas.cr());
        painter->second(canvas, element);
        cairo_restore(canvas.cr());
    }
    return canvas.finish();
}

stage::Picture ArtBook::drawPartial(const pugi::xml_node& node) const {
    const Partial partial = partialOf(node);
    const pugi::xml_node base = picture(partial.base);
    // The copy gets a document of its own, so changing it leaves the recipe as loaded. The
    // document must outlive the variant node, which only points into it.
    pugi::xml_document variantDocument;
    pugi::xml_node variant = variantDocument.append_copy(base);
    // Every figure directly under the base gets all of the partial's non-placement attributes, so
    // with two figures both change.
    for (pugi::xml_node figure : variant.children("figure"))
        for (const pugi::xml_attribute& change : node.attributes())
            if (!isPlacement(change.name())) {
                // Replaces the figure's value, or adds the attribute where the base left it out.
                pugi::xml_attribute target = figure.attribute(change.name());
                if (!target) target = figure.append_attribute(change.name());
                target.set_value(change.value());
            }
    // Elements listed inside a partial are drawn over the base, like a caption on a plain card.
    for (const pugi::xml_node& element : node.children()) variant.append_copy(element);
    const stage::Picture basePicture = drawPicture(base);
    const stage::Picture variantPicture = drawPicture(variant);
    // Clipping to the base shows whether the area sticks out: on a base 1280 wide, x = 1200 with
    // width 100 is cut to 80, no longer matches and throws.
    const stage::IntRect area = partial.area.intersect(basePicture.rect());
    if (area.empty() || area.width != partial.area.width || area.height != partial.area.height)
        throw RecipeError(partial.name + ": its area does not lie inside " + partial.base);
    checkChangesInside(basePicture, variantPicture, partial);
    std::optional<stage::Picture> cut = stage::Picture::create(area.width, area.height);
    // The area's top left corner becomes (0, 0) of the result, so whoever pastes it needs the
    // position from partials().
    cut->copyPixels(variantPicture, area, {0, 0}, false);
    return std::move(*cut);
}

}  // namespace demomake
