/*
 * Ties a play's id in the backend to an object that callers can control. The backend's end
 * callback holds it only weakly, so a dropped Channel is freed and its onEnd is skipped while the
 * sound plays on.
 */
#include "stage/media/Channel.h"

namespace stage {

std::shared_ptr<Channel> Channel::start(AudioBackend& backend, const std::shared_ptr<const DecodedSound>& sound,
                                        int plays, double volume) {
    auto channel = std::make_shared<Channel>(Key{}, backend, clampVolume(volume));
    std::weak_ptr<Channel> weak = channel;
    // onEnd is looked up when the play ends, so it can be set after start() returns.
    channel->id_ = backend.start(sound, plays, channel->volume_, [weak] {
        const auto ended = weak.lock();
        if (ended && ended->onEnd) ended->onEnd();
    });
    if (channel->id_ == 0) return nullptr;
    return channel;
}

void Channel::setVolume(double volume) {
    volume_ = clampVolume(volume);
    backend_.setVolume(id_, volume_);
}

void Channel::stop() { backend_.stop(id_); }

}  // namespace stage
