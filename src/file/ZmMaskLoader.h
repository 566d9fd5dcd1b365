#pragma once
// Loads the transition masks into the player's mask list a few at a time, so start-up never waits
// for them: start() lists the files, each step() decodes the next one. A file that is missing or
// cannot be decoded leaves its slot empty. A mask is read only as a wipe starts, so it keeps its
// file and decodes it then: its pixels are not held between wipes.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace stage {
class Picture;
}

class ZmMaskLoader {
public:
    using Slots = std::vector<std::shared_ptr<stage::Picture>>;

    // Replaces any loads still pending.
    void start(Slots& slots, std::vector<std::pair<size_t, std::filesystem::path>> loads);
    // Decodes the next pending file into its slot; false when nothing is pending.
    bool step();
    bool pending() const { return next_ < loads_.size(); }

private:
    Slots* slots_ = nullptr;
    std::vector<std::pair<size_t, std::filesystem::path>> loads_;
    size_t next_ = 0;
};
