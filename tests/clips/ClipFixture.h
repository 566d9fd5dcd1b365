#pragma once
// A clip folder of its own per test, with files written by the test and the trace lines kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stage/clips/ClipLibrary.h"
#include "support/TempFolder.h"

class ClipFolder : public testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    stage::ClipLibrary& load() {
        library_.loadFolder(folder_);
        return library_;
    }

    TempFolder temp_{"clips"};
    std::filesystem::path folder_ = temp_.path();
    std::vector<std::string> traces_;
    stage::ClipLibrary library_{[this](const std::string& line) { traces_.push_back(line); }};
};
