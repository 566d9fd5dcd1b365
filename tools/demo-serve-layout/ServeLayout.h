#pragma once
// Lays out the resource server's folder for the demo game: the resource list and its retry copy, and
// the media folder with the music (".mp3" renamed ".kqm"), one voice archive per scene named by the
// scene's 1-based position, the extra voice archive "40.kqm" and the image library.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace servelayout {

struct Inputs {
    std::filesystem::path script;   // the scenario
    std::filesystem::path music;    // folder of the music MP3s
    std::filesystem::path voices;   // folder of the voice MP3s
    std::filesystem::path library;  // the image library "sheep.kqi"
};

struct ListedFile {
    std::string name;
    uint64_t size = 0;
};

struct Outcome {
    std::string error;              // empty on success
    std::vector<ListedFile> files;  // in download order
    bool ok() const { return error.empty(); }
};

// The clip a page comment "@speaker=id" names, "speaker_id.mp3"; nothing for every other comment.
// The speaker is lowercase letters and "_", the id a whole number written without leading zeros.
std::optional<std::string> voiceClipOf(std::string_view comment);

// A gallery voice "<speaker>_ex_<n>.mp3", which the extra voice archive holds.
bool isExtraVoice(std::string_view fileName);

// The voice clips each scene's pages name, one list per scene in script order, each clip once.
std::optional<std::vector<std::vector<std::string>>> sceneVoices(const std::filesystem::path& script,
                                                                 std::string& error);

std::string resourceListXml(const std::vector<ListedFile>& files);

// Replaces `out`/r81 with a fresh layout.
Outcome layOut(const Inputs& inputs, const std::filesystem::path& out);

}  // namespace servelayout
