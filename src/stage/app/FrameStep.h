#pragma once
// The length of each frame at 60 frames a second in whole milliseconds. 1000/60 is not whole, so
// the remainder is carried: frames last 16 or 17 ms and every 60 frames sum to exactly 1000 ms.

#include <cstdint>

namespace stage {

class FrameStep {
public:
    static constexpr int64_t kFramesPerSecond = 60;

    int64_t next() {
        carried_ += 1000;
        int64_t ms = carried_ / kFramesPerSecond;
        carried_ %= kFramesPerSecond;
        return ms;
    }

private:
    int64_t carried_ = 0;
};

}  // namespace stage
