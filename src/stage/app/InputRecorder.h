#pragma once
// Writes the input a session receives to a file in the scripted-input format, each event at the
// time of the frame that received it on the headless frame clock, so a headless replay delivers it
// on the same frame. Every line is flushed as it is written: a session that ends badly keeps its
// input up to that point.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "stage/app/StageInput.h"

namespace stage {

class InputRecorder {
public:
    // Null (with the reason on stderr) when the file cannot be created.
    [[nodiscard]] static std::unique_ptr<InputRecorder> create(const std::filesystem::path& file);

    void write(int64_t frameMs, const StageInput& input);

private:
    InputRecorder(std::filesystem::path file, std::ofstream out);

    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace stage
