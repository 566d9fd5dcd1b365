/*
 * Simulates playback by computing when each play would end and comparing that with the clock.
 * decode() keeps only a sound's kind and length, start() turns the length into an end time in
 * playing_, and raiseEnds() removes due entries and runs their handlers. As in the real mixer, one
 * music channel exists at a time, tracked by musicChannel_.
 */
#include "stage/media/AudioVirtual.h"

#include <algorithm>

#include "stage/media/AudioMp3Length.h"

namespace stage {

namespace {

class VirtualSound final : public DecodedSound {
public:
    VirtualSound(SoundKind kind, int64_t lengthMs) : kind_(kind), lengthMs_(lengthMs) {}
    SoundKind kind() const override { return kind_; }
    int64_t lengthMs() const override { return lengthMs_; }

private:
    SoundKind kind_;
    int64_t lengthMs_;
};

}  // namespace

std::shared_ptr<const DecodedSound> VirtualAudioBackend::decode(SoundBytes bytes, SoundKind kind) {
    if (!bytes) return nullptr;
    const auto length = mp3LengthMs(*bytes);
    if (!length) return nullptr;
    return std::make_shared<VirtualSound>(kind, *length);
}

AudioBackend::ChannelId VirtualAudioBackend::start(const std::shared_ptr<const DecodedSound>& sound, int plays,
                                                   double volume, std::function<void()> onEnd) {
    if (!sound) return 0;
    const bool music = sound->kind() == SoundKind::Music;
    if (music && musicChannel_ != 0) stop(musicChannel_);
    const ChannelId id = nextId_++;
    // At time 1000, three plays of a 250 ms sound end at 1750. Zero or negative plays count as
    // one.
    const int64_t endMs = clock_.nowMs() + std::max(1, plays) * sound->lengthMs();
    playing_.emplace(id, Playing{endMs, clampVolume(volume), music, std::move(onEnd)});
    if (music) musicChannel_ = id;
    return id;
}

void VirtualAudioBackend::setVolume(ChannelId channel, double volume) {
    if (const auto found = playing_.find(channel); found != playing_.end())
        found->second.volume = clampVolume(volume);
}

// Erases without calling the end handler; clearing musicChannel_ keeps it from naming a channel
// that is gone.
void VirtualAudioBackend::stop(ChannelId channel) {
    playing_.erase(channel);
    if (musicChannel_ == channel) musicChannel_ = 0;
}

double VirtualAudioBackend::volume(ChannelId channel) const {
    const auto found = playing_.find(channel);
    return found == playing_.end() ? 0.0 : found->second.volume;
}

void VirtualAudioBackend::raiseEnds(int64_t nowMs) {
    // Channels started by an end handler wait for the next poll, so an empty sound cannot spin.
    const ChannelId firstNew = nextId_;
    // Searches afresh for each end, since a handler may stop other channels and invalidate
    // iterators. The strict comparison lets the lower id win a tie: with ids 1, 2 and 3 ending at
    // 100, 50 and 50, the order is 2, 3, 1.
    for (;;) {
        auto next = playing_.end();
        for (auto it = playing_.begin(); it != playing_.end(); ++it) {
            if (it->first >= firstNew || it->second.endMs > nowMs) continue;
            if (next == playing_.end() || it->second.endMs < next->second.endMs) next = it;
        }
        if (next == playing_.end()) return;
        auto onEnd = std::move(next->second.onEnd);
        stop(next->first);
        if (onEnd) onEnd();
    }
}

}  // namespace stage
