/*
 * Chooses the audio device and runs the calls put off until the next poll, ahead of the due ends.
 */
#include "stage/media/AudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/media/AudioSdlMixer.h"
#include "stage/media/AudioVirtual.h"

namespace stage {

std::unique_ptr<AudioBackend> AudioBackend::createDefault(const Clock& clock) {
    std::string reason;
    if (auto device = SdlMixerBackend::open(reason)) return device;
    std::fprintf(stderr, "audio: no device (%s); sounds play silently on the frame clock\n", reason.c_str());
    return std::make_unique<VirtualAudioBackend>(clock);
}

void AudioBackend::poll(int64_t nowMs) {
    // Calls deferred by these calls wait for the next poll.
    std::vector<std::function<void()>> due;
    // The swap also empties the queue, so a call that defers another does not grow the list being
    // walked.
    due.swap(deferred_);
    for (auto& call : due) call();
    raiseEnds(nowMs);
}

void AudioBackend::defer(std::function<void()> call) { deferred_.push_back(std::move(call)); }

double clampVolume(double volume) {
    // std::clamp would hand NaN back, as its comparisons with NaN are false.
    if (std::isnan(volume)) return 0.0;
    return std::clamp(volume, 0.0, 1.0);
}

}  // namespace stage
