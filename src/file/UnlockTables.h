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
    // A file's rows replace the rows of the same ids; a short or empty file keeps the rows beyond
    // it, so a kind never shrinks and the stored counters of its last ids survive the next write.
    static void overlay(std::vector<std::string>& rows, std::vector<std::string> fileRows);
    // One record a line; a final line feed ends the last record, a carriage return before a line
    // feed is dropped.
    static std::vector<std::string> parse(const std::string& text);
};
