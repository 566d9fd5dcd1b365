#pragma once
// One playing of a sound, made by Sound::play. Its end event runs on the frame loop after the last
// play; a stopped channel never raises it. Dropping the object does not silence the sound.
// The backend must outlive every call on a channel.

#include <functional>
#include <memory>

#include "stage/media/AudioBackend.h"

namespace stage {

class Channel {
    struct Key {};

public:
    Channel(Key, AudioBackend& backend, double volume) : backend_(backend), volume_(volume) {}

    std::function<void()> onEnd;

    // 0..1; takes effect at once on a playing channel.
    void setVolume(double volume);
    double volume() const { return volume_; }
    void stop();
    bool playing() const { return backend_.playing(id_); }

private:
    friend class Sound;
    static std::shared_ptr<Channel> start(AudioBackend& backend, const std::shared_ptr<const DecodedSound>& sound,
                                          int plays, double volume);

    AudioBackend& backend_;
    AudioBackend::ChannelId id_ = 0;
    double volume_;
};

}  // namespace stage
