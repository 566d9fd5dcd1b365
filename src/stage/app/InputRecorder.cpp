/*
 * Formats each input through formatInputLine and appends the result to a file that create() has
 * emptied and given a comment line, which the script parser skips. Input that has no line form is
 * left out, and the session goes on even when writing fails.
 */
#include "stage/app/InputRecorder.h"

#include <cstdio>

#include "stage/app/InputScript.h"

namespace stage {

std::unique_ptr<InputRecorder> InputRecorder::create(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "zelmor: cannot write the recording %s\n", file.string().c_str());
        return nullptr;
    }
    out << "# recorded input: MS KIND ARGS, MS on the headless frame clock\n" << std::flush;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<InputRecorder>(new InputRecorder(file, std::move(out)));
}

InputRecorder::InputRecorder(std::filesystem::path file, std::ofstream out)
    : file_(std::move(file)), out_(std::move(out)) {}

void InputRecorder::write(int64_t frameMs, const StageInput& input) {
    std::optional<std::string> line = formatInputLine(frameMs, input);
    if (!line) {
        // A quit has no line form either, but it is dropped without a message.
        if (input.kind == InputKind::Text) {
            std::fprintf(stderr, "zelmor: the recording leaves out typed text holding a line break at %lld ms\n",
                         static_cast<long long>(frameMs));
        }
        return;
    }
    // Flushing here brings a write error into the stream state before the test below. That state
    // is not cleared, so later lines are no longer written.
    out_ << *line << '\n' << std::flush;
    // One message, not one a frame, when the disk fills.
    if (!out_ && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "zelmor: writing the recording %s failed\n", file_.string().c_str());
    }
}

}  // namespace stage
