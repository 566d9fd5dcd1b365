#pragma once
// What the fuzz targets share: a scratch folder of the process (kept in memory when /dev/shm is
// there), writing the input into a file of it, and a player on scratch folders with no display.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"

namespace fuzzing {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / ("zelmor-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

inline std::filesystem::path writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = scratch() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// With a progress store, as after start-up: tags record endings and episodes in it.
inline ZmPlayer& player() {
    static const std::shared_ptr<ZmPlayer> made = [] {
        auto player = std::make_shared<ZmPlayer>(
            stage::Folders{scratch() / "app", scratch() / "store", scratch() / "docs"});
        player->m_pSav = std::make_shared<SaveFile>((scratch() / "player-save").string() + "/", player.get());
        return player;
    }();
    return *made;
}

inline std::string text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzzing
