#pragma once
// The three folders the player uses: the application folder (beside the program: test.zm, text.xml,
// mask/, sound/, res/), private storage ($XDG_DATA_HOME/<app>) and the user's documents folder
// (xdg-user-dir DOCUMENTS, else ~/Documents). Each can be overridden from the command line.

#include <filesystem>
#include <optional>
#include <string>

namespace stage {

struct Folders {
    std::filesystem::path application;
    std::filesystem::path storage;
    std::filesystem::path documents;

    // Defaults for an application name; overrides replace single folders.
    static Folders fromEnvironment(const std::string& appName,
                                   const std::filesystem::path& applicationFolder,
                                   std::optional<std::filesystem::path> storageOverride = {},
                                   std::optional<std::filesystem::path> documentsOverride = {});
};

}  // namespace stage
