/*
 * Fills one output folder from one recipe. makeSection checks the section name, empties the folder
 * and hands over to the picture, mask or sound maker, which loads the recipe, produces each item
 * and passes the encoded bytes to writeFile. Failures travel as exceptions and nothing is rolled
 * back, so a run that fails midway leaves the files written up to then.
 */
#include "demo-make/Sections.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo-make/Art.h"
#include "demo-make/Masks.h"
#include "demo-make/Mp3.h"
#include "demo-make/SoundRecipe.h"
#include "stage/picture/Codec.h"

namespace demomake {
namespace {

constexpr int kJpegQuality = 90;
constexpr int kMusicKbps = 112;
constexpr int kEffectKbps = 96;
constexpr int kVoiceKbps = 64;

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // No bytes means nothing was encoded; stopping here, before the file is opened, avoids leaving
    // an empty one behind.
    if (bytes.empty()) throw std::runtime_error("nothing to write for " + path.string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> encodeByName(const stage::Picture& picture, const std::string& name) {
    // The match is case sensitive, so a name ending in .JPG is refused.
    if (name.ends_with(".jpg")) return stage::encodeJpeg(picture, kJpegQuality);
    if (name.ends_with(".png")) return stage::encodePng(picture);
    throw std::runtime_error(name + ": a picture name ends in .jpg or .png");
}

void makePictures(const std::filesystem::path& recipe, const std::filesystem::path& folder) {
    const ArtBook book = ArtBook::load(recipe);
    for (const std::string& name : book.names()) writeFile(folder / name, encodeByName(book.draw(name), name));
}

void makeMasks(const std::filesystem::path& recipe, const std::filesystem::path& folder) {
    const MaskBook book = MaskBook::load(recipe);
    for (const std::string& name : book.names()) {
        // Drawn once and encoded twice, so both files hold the same mask.
        const stage::Picture mask = book.draw(name);
        writeFile(folder / (name + ".png"), stage::encodePng(mask));
        writeFile(folder / (name + ".jpg"), stage::encodeJpeg(mask, kJpegQuality));
    }
}

// Title calls carry no extension in their names; their files are MP3 like the rest.
std::string mp3Name(const std::string& name) { return name.ends_with(".mp3") ? name : name + ".mp3"; }

void makeSounds(std::string_view section, const std::filesystem::path& recipe, const std::filesystem::path& folder) {
    const SoundRecipe sounds = SoundRecipe::load(recipe);
    if (section == "music")
        for (const auto& [name, params] : sounds.music) writeFile(folder / mp3Name(name), encodeMp3(composeMusic(params), kMusicKbps));
    if (section == "effects")
        for (const auto& [name, params] : sounds.effects)
            writeFile(folder / mp3Name(name), encodeMp3(synthesiseEffect(params), kEffectKbps));
    // Holds just the program name, so creating it for music or effects starts nothing. Voices and
    // titles are spoken alike and differ only in the list they come from.
    const SpeechEngine engine;
    if (section == "voices")
        for (const auto& [name, line] : sounds.voices) writeFile(folder / mp3Name(name), encodeMp3(speak(engine, line), kVoiceKbps));
    if (section == "titles")
        for (const auto& [name, line] : sounds.titles) writeFile(folder / mp3Name(name), encodeMp3(speak(engine, line), kVoiceKbps));
}

}  // namespace

void makeSection(std::string_view section, const std::filesystem::path& recipe, const std::filesystem::path& folder) {
    const bool sound = section == "music" || section == "effects" || section == "voices" || section == "titles";
    // Must come before the folder is removed, so that a mistyped section deletes nothing.
    if (section != "pictures" && section != "masks" && !sound)
        throw std::invalid_argument("unknown section " + std::string(section));
    // The recipe is read only after this, so it must not lie inside the folder. A folder that does
    // not exist yet is fine, and missing parents are created.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (section == "pictures") makePictures(recipe, folder);
    if (section == "masks") makeMasks(recipe, folder);
    if (sound) makeSounds(section, recipe, folder);
}

}  // namespace demomake
