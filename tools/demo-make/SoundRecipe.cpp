/*
 * Turns the sound XML into four typed lists. load parses the document, then readAll goes through
 * the root's direct children once per element name and lets a small reader function build the
 * parameters. Each list keeps document order, and the first error throws, so a caller never gets a
 * partial recipe.
 */
#include "demo-make/SoundRecipe.h"

#include <pugixml.hpp>

#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

MusicParams musicOf(const pugi::xml_node& node) {
    MusicParams params;
    // Each field is its own fallback, so the defaults live in MusicParams alone.
    params.seconds = number(node, "seconds", params.seconds);
    params.key = node.attribute("key").as_string(params.key.c_str());
    // Any mode other than exactly "minor" counts as major.
    params.minor = std::string(node.attribute("mode").as_string("major")) == "minor";
    params.tempo = number(node, "tempo", params.tempo);
    params.style = node.attribute("style").as_string(params.style.c_str());
    params.progression = node.attribute("progression").as_string(params.progression.c_str());
    params.seed = static_cast<unsigned>(integer(node, "seed", 1));
    return params;
}

EffectParams effectOf(const pugi::xml_node& node) {
    return {required(node, "kind"), number(node, "pitch", 0), static_cast<unsigned>(integer(node, "seed", 1))};
}

SpokenLine lineOf(const pugi::xml_node& node) {
    return {required(node, "text"), node.attribute("voice").as_string("ko"), integer(node, "pitch", 50),
            integer(node, "speed", 150)};
}

template <typename Params, typename Read>
std::vector<Named<Params>> readAll(const pugi::xml_node& root, const char* element, Read read) {
    std::vector<Named<Params>> list;
    // Names are not checked for duplicates; both entries stay in the list.
    for (const pugi::xml_node& node : root.children(element)) list.push_back({required(node, "name"), read(node)});
    return list;
}

}  // namespace

SoundRecipe SoundRecipe::load(const std::filesystem::path& recipe) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(recipe.c_str());
    // The result is false for a file that cannot be opened as well as for malformed XML.
    if (!parsed) throw RecipeError(recipe.string() + ": " + parsed.description());
    const pugi::xml_node root = document.document_element();
    return {readAll<MusicParams>(root, "music", musicOf), readAll<EffectParams>(root, "effect", effectOf),
            readAll<SpokenLine>(root, "voice", lineOf), readAll<SpokenLine>(root, "title", lineOf)};
}

}  // namespace demomake
