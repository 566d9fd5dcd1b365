#pragma once
// The sound recipe (sounds.xml): <music>, <effect>, <voice> and <title> elements, each with the
// output file name and what to make it from.

#include <filesystem>
#include <string>
#include <vector>

#include "demo-make/Effects.h"
#include "demo-make/Music.h"
#include "demo-make/Speech.h"

namespace demomake {

template <typename Params>
struct Named {
    std::string name;
    Params params;
};

struct SoundRecipe {
    std::vector<Named<MusicParams>> music;
    std::vector<Named<EffectParams>> effects;
    std::vector<Named<SpokenLine>> voices;
    std::vector<Named<SpokenLine>> titles;

    // Throws RecipeError on unreadable XML or a bad attribute.
    static SoundRecipe load(const std::filesystem::path& recipe);
};

}  // namespace demomake
