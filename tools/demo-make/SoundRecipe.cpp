#include "demo-make/SoundRecipe.h"

#include <pugixml.hpp>

#include "demo-make/RecipeValues.h"

namespace demomake {
namespace {

MusicSpec musicOf(const pugi::xml_node& node) {
    MusicSpec spec;
    spec.seconds = number(node, "seconds", spec.seconds);
    spec.key = node.attribute("key").as_string(spec.key.c_str());
    spec.minor = std::string(node.attribute("mode").as_string("major")) == "minor";
    spec.tempo = number(node, "tempo", spec.tempo);
    spec.style = node.attribute("style").as_string(spec.style.c_str());
    spec.progression = node.attribute("progression").as_string(spec.progression.c_str());
    spec.seed = static_cast<unsigned>(integer(node, "seed", 1));
    return spec;
}

EffectSpec effectOf(const pugi::xml_node& node) {
    return {required(node, "kind"), number(node, "pitch", 0), static_cast<unsigned>(integer(node, "seed", 1))};
}

SpokenLine lineOf(const pugi::xml_node& node) {
    return {required(node, "text"), node.attribute("voice").as_string("ko"), integer(node, "pitch", 50),
            integer(node, "speed", 150)};
}

template <typename Spec, typename Read>
std::vector<Named<Spec>> readAll(const pugi::xml_node& root, const char* element, Read read) {
    std::vector<Named<Spec>> list;
    for (const pugi::xml_node& node : root.children(element)) list.push_back({required(node, "name"), read(node)});
    return list;
}

}  // namespace

SoundRecipe SoundRecipe::load(const std::filesystem::path& recipe) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(recipe.c_str());
    if (!parsed) throw RecipeError(recipe.string() + ": " + parsed.description());
    const pugi::xml_node root = document.document_element();
    return {readAll<MusicSpec>(root, "music", musicOf), readAll<EffectSpec>(root, "effect", effectOf),
            readAll<SpokenLine>(root, "voice", lineOf), readAll<SpokenLine>(root, "title", lineOf)};
}

}  // namespace demomake
