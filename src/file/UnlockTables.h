#pragma once
// The game's unlock records of the six kinds: endings, episodes, CG pictures, voice clips, tips and
// achievements; the record of id k sits at index k - 1. The compiled-in rows are this build's;
// a game replaces any table with a file of its own (format: res/tables/README.md).

#include <filesystem>
#include <string>
#include <vector>

struct UnlockTables {
    std::vector<std::string> strEnd, strEp, strCG, strVoice, strInfo, strArch;

    static UnlockTables builtIn();
    // Reads ending.txt, episode.txt, cg.txt, voice.txt, tip.txt and achievement.txt from the
    // folder; a table whose file is missing or unreadable keeps its compiled-in rows.
    static UnlockTables load(const std::filesystem::path& folder);
    // One record a line; a final line feed ends the last record, a carriage return before a line
    // feed is dropped.
    static std::vector<std::string> parse(const std::string& text);
};
