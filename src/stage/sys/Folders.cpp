/*
 * Works out where the program keeps its data from environment variables and the user's
 * user-dirs.dirs file. An override is used as given; without one, storage comes from dataHome()
 * and documents from the last usable line of that file. Each lookup has a fallback, ending at "/"
 * when HOME is not an absolute path, so fromEnvironment() never has to report failure. It creates
 * no folder.
 */
#include "stage/sys/Folders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace stage {

namespace fs = std::filesystem;

namespace {

// An absolute path from the environment; XDG says relative values are to be ignored.
std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value is caught here too, as its first character is the terminator.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

fs::path home() { return absoluteVariable("HOME").value_or(fs::path("/")); }

fs::path dataHome() { return absoluteVariable("XDG_DATA_HOME").value_or(home() / ".local/share"); }

fs::path configHome() { return absoluteVariable("XDG_CONFIG_HOME").value_or(home() / ".config"); }

// A value of user-dirs.dirs: "$HOME/relative" or "/absolute", in double quotes.
std::optional<fs::path> userDirValue(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome)) {
        std::string_view rest = value.substr(kHome.size());
        // Rejects names that merely begin alike, such as $HOMEDIR/x.
        if (!rest.empty() && rest.front() != '/') return std::nullopt;
        while (rest.starts_with('/')) rest.remove_prefix(1);
        // The slashes had to go first: joining an absolute path would discard home(). With
        // HOME=/home/a, "$HOME/Docs" gives /home/a/Docs.
        return rest.empty() ? home() : home() / fs::path(rest);
    }
    if (value.starts_with('/')) return fs::path(value);
    return std::nullopt;
}

std::optional<fs::path> documentsFromUserDirs() {
    // If the file cannot be opened, getline() fails at once and the result stays empty.
    std::ifstream dirs(configHome() / "user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    std::optional<fs::path> found;
    for (std::string line; std::getline(dirs, line);) {
        std::string_view text(line);
        while (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
        while (text.ends_with(' ') || text.ends_with('\t') || text.ends_with('\r')) text.remove_suffix(1);
        // Comment lines start with # and drop out here.
        if (!text.starts_with(kKey)) continue;
        // The last valid assignment wins, as when the file is sourced by a shell.
        if (auto value = userDirValue(text.substr(kKey.size()))) found = std::move(value);
    }
    return found;
}

}  // namespace

Folders Folders::fromEnvironment(const std::string& appName, const fs::path& applicationFolder,
                                 std::optional<fs::path> storageOverride,
                                 std::optional<fs::path> documentsOverride) {
    Folders folders;
    folders.application = applicationFolder;
    folders.storage = storageOverride ? std::move(*storageOverride) : dataHome() / appName;
    if (documentsOverride)
        folders.documents = std::move(*documentsOverride);
    else
        folders.documents = documentsFromUserDirs().value_or(home() / "Documents");
    return folders;
}

}  // namespace stage
