#pragma once
// The audio device behind Sound and Channel. Two implementations: SDL_mixer (the real device) and a
// virtual one for tests and headless runs, in which a sound lasts its decoded length and ends on the
// frame clock.
//
// Threading: every call comes from the frame loop's thread. Ends that the device reports on its own
// thread are queued and raised from poll(), so handlers always run between frames. A stopped
// channel never raises its end.
//
// Ownership: decoded sounds keep their device alive, so they may outlive the backend object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "stage/sys/Clock.h"

namespace stage {

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Effects are decoded whole and any number play at once; music streams from its bytes and one
// music channel plays at a time (starting another stops the first, silently).
enum class SoundKind : uint8_t { Effect, Music };

class DecodedSound {
public:
    virtual ~DecodedSound() = default;
    virtual SoundKind kind() const = 0;
    virtual int64_t lengthMs() const = 0;
};

class AudioBackend {
public:
    using ChannelId = uint64_t;  // 0 is never a channel

    virtual ~AudioBackend() = default;

    // The SDL_mixer device; without one, the virtual backend on the given clock and a trace line.
    static std::unique_ptr<AudioBackend> createDefault(const Clock& clock);

    virtual std::string_view name() const = 0;

    // MP3 bytes; nothing when they do not decode.
    virtual std::shared_ptr<const DecodedSound> decode(SoundBytes bytes, SoundKind kind) = 0;

    // Plays the sound `plays` times in a row (at least once) from its start; 0 when no channel is
    // free. onEnd runs from poll() after the last play, unless the channel was stopped.
    virtual ChannelId start(const std::shared_ptr<const DecodedSound>& sound, int plays, double volume,
                            std::function<void()> onEnd) = 0;
    virtual void setVolume(ChannelId channel, double volume) = 0;
    virtual void stop(ChannelId channel) = 0;
    // True from start until stop or until its end has been raised.
    virtual bool playing(ChannelId channel) const = 0;

    // Called by the frame loop: runs the deferred calls, then raises the ends that are due.
    void poll(int64_t nowMs);
    // Runs a call at the next poll(), for events that must not arrive inside the call that caused them.
    void defer(std::function<void()> call);

protected:
    virtual void raiseEnds(int64_t nowMs) = 0;

private:
    std::vector<std::function<void()>> deferred_;
};

// Volumes are 0..1; anything else (NaN included) is brought into that range.
double clampVolume(double volume);

}  // namespace stage
