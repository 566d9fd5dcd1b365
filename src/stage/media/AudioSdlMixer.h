#pragma once
// The real audio device through SDL_mixer. Effects are decoded chunks on mixer channels; music
// streams from its bytes on the mixer's one music stream.
//
// SDL_mixer reports finished channels on its audio thread, and synchronously from inside a halt
// on the caller's thread. Either way the report is only queued here; poll() raises it, and only for
// channels that were not stopped. Mixer channels are handed out here rather than by the mixer, and
// one is reused only after its last play was reported, so no late report can name the wrong play.
// Only one backend can hold the device at a time.

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/media/AudioBackend.h"

namespace stage {

class SdlMixerBackend final : public AudioBackend {
public:
    static constexpr int kMixChannels = 32;

    // Nothing, with the reason, when there is no usable device.
    static std::unique_ptr<SdlMixerBackend> open(std::string& reason);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl_mixer"; }
    std::shared_ptr<const DecodedSound> decode(SoundBytes bytes, SoundKind kind) override;
    ChannelId start(const std::shared_ptr<const DecodedSound>& sound, int plays, double volume,
                    std::function<void()> onEnd) override;
    void setVolume(ChannelId channel, double volume) override;
    void stop(ChannelId channel) override;
    bool playing(ChannelId channel) const override { return playing_.contains(channel); }

    class Device;

protected:
    void raiseEnds(int64_t nowMs) override;

private:
    explicit SdlMixerBackend(std::shared_ptr<Device> device);
    std::optional<int> freeSlot() const;
    // The mixer channel the sound went to, or kMusic; nothing when it could not start.
    std::optional<int> startChunk(ChannelId id, const DecodedSound& sound, int plays, double volume);
    std::optional<int> startMusic(ChannelId id, const DecodedSound& sound, int plays, double volume);
    // Frees the mixer channel (or the music stream) a channel held, unless another took it since.
    void release(ChannelId channel, int slot);
    void queueFinished(ChannelId channel);
    static void onChannelFinished(int slot);
    static void onMusicFinished();

    struct Playing {
        std::shared_ptr<const DecodedSound> sound;  // kept decoded while the mixer reads it
        int slot;                                   // mixer channel, or kMusic
        std::function<void()> onEnd;
    };
    static constexpr int kMusic = -1;

    std::shared_ptr<Device> device_;
    ChannelId nextId_ = 1;
    std::unordered_map<ChannelId, Playing> playing_;
    // Which channel owns each mixer channel and the music stream (0: free). Set before a play
    // starts and cleared once its end is raised or it is stopped, so the finished callbacks on the
    // audio thread always read the owner of the play that finished.
    std::array<std::atomic<ChannelId>, kMixChannels> slotOccupant_{};
    std::atomic<ChannelId> musicOccupant_{0};

    std::mutex finishedMutex_;
    std::vector<ChannelId> finished_;
};

}  // namespace stage
