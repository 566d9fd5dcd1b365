#pragma once
// A clip folder of its own per test, with files written by the test and the trace lines kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "stage/clips/ClipLibrary.h"

class ClipFolder : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("zelmor-clips-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    stage::ClipLibrary& load() {
        library_.loadFolder(folder_);
        return library_;
    }

    std::filesystem::path folder_;
    std::vector<std::string> traces_;
    stage::ClipLibrary library_{[this](const std::string& line) { traces_.push_back(line); }};
};
