#pragma once
// A silent audio backend on a clock: each sound lasts its decoded length, and poll() raises the
// ends whose time has come, earliest first. Used headless and by tests.

#include <map>

#include "stage/media/AudioBackend.h"

namespace stage {

class VirtualAudioBackend final : public AudioBackend {
public:
    explicit VirtualAudioBackend(const Clock& clock) : clock_(clock) {}

    std::string_view name() const override { return "virtual"; }
    std::shared_ptr<const DecodedSound> decode(SoundBytes bytes, SoundKind kind) override;
    ChannelId start(const std::shared_ptr<const DecodedSound>& sound, int plays, double volume,
                    std::function<void()> onEnd) override;
    void setVolume(ChannelId channel, double volume) override;
    void stop(ChannelId channel) override;
    bool playing(ChannelId channel) const override { return playing_.contains(channel); }

    // For tests: the volume a channel plays at now.
    double volume(ChannelId channel) const;

protected:
    void raiseEnds(int64_t nowMs) override;

private:
    struct Playing {
        int64_t endMs;
        double volume;
        bool music;
        std::function<void()> onEnd;
    };
    const Clock& clock_;
    ChannelId nextId_ = 1;
    ChannelId musicChannel_ = 0;
    std::map<ChannelId, Playing> playing_;
};

}  // namespace stage
