/*
 * Plays decoded effects on SDL_mixer's numbered channels and music on its single music stream. A
 * play gets an id from start(), its slot is marked with that id, and the entry in playing_ keeps
 * the sound alive. When a play finishes, a static callback looks up the slot's id and queues it in
 * finished_; raiseEnds() later frees the slot and runs the end handler. The callbacks may run on
 * the audio thread, so they touch only atomics and the locked finished_. playing_ and nextId_ have
 * no lock, so the backend's other calls must share one thread.
 */
#include "stage/media/AudioSdlMixer.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <optional>

#include "stage/media/MixerLibrary.h"

namespace stage {

namespace {

// SDL_mixer's finished callbacks carry no user data, so they find the open backend here.
std::atomic<SdlMixerBackend*> liveBackend{nullptr};

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

// The library every call below goes to; only an open device reaches them, and it opens only with
// the library loaded.
const MixerLibrary& mixer() { return mixerLibrary(); }

// Scales to SDL_mixer's integer range and rounds to the nearest step: 0.5 becomes 64 of 128.
int mixerVolume(double volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

// The opened mixer. Shared by the backend and every decoded sound, so that no chunk or music is
// freed after the mixer has closed.
class SdlMixerBackend::Device {
public:
    static std::shared_ptr<Device> open(std::string& reason) {
        if (!mixer().loaded()) {
            reason = mixer().error;
            return nullptr;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = SDL_GetError();
            return nullptr;
        }
        mixer().init(MIX_INIT_MP3);
        // The subsystem and decoders are already up here, so a failure takes them down again in
        // reverse order; no Device exists yet whose destructor would do it.
        if (mixer().openAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
            reason = Mix_GetError();
            mixer().quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // Gives the mixer as many channels as slotOccupant_ has entries, so a slot number indexes
        // both.
        mixer().allocateChannels(kMixChannels);
        return std::shared_ptr<Device>(new Device());
    }
    ~Device() {
        mixer().closeAudio();
        mixer().quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Divides the decoded byte count by the device's frame size, then rounds to the nearest
    // millisecond. With 16-bit stereo at 44100 Hz a frame is 4 bytes, so 160 bytes are 40 frames
    // and (40000 + 22050) / 44100 gives 1 ms. Gives 0 when the device's format cannot be queried.
    int64_t chunkLengthMs(const Mix_Chunk& chunk) const {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (mixer().querySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) return 0;
        const int64_t bytesPerFrame = int64_t{SDL_AUDIO_BITSIZE(format) / 8} * channels;
        const int64_t frames = chunk.alen / bytesPerFrame;
        return (frames * 1000 + frequency / 2) / frequency;
    }

private:
    Device() = default;
};

namespace {

class SdlChunk final : public DecodedSound {
public:
    // The length is read through the member device_, since the parameter has been moved from;
    // device_ must therefore stay declared before lengthMs_. Being declared before chunk_ also
    // makes it outlive the chunk.
    SdlChunk(std::shared_ptr<SdlMixerBackend::Device> device, Mix_Chunk* chunk)
        : device_(std::move(device)), chunk_(chunk), lengthMs_(device_->chunkLengthMs(*chunk)) {}
    SoundKind kind() const override { return SoundKind::Effect; }
    int64_t lengthMs() const override { return lengthMs_; }
    Mix_Chunk* chunk() const { return chunk_.get(); }

private:
    struct Free {
        void operator()(Mix_Chunk* chunk) const { mixer().freeChunk(chunk); }
    };
    std::shared_ptr<SdlMixerBackend::Device> device_;
    std::unique_ptr<Mix_Chunk, Free> chunk_;
    int64_t lengthMs_;
};

class SdlMusic final : public DecodedSound {
public:
    // SDL_mixer reports an unknown duration as a negative number, which becomes length 0; 2.5
    // seconds becomes 2500.
    SdlMusic(std::shared_ptr<SdlMixerBackend::Device> device, SoundBytes bytes, Mix_Music* music)
        : device_(std::move(device)), bytes_(std::move(bytes)), music_(music),
          lengthMs_(std::llround(std::max(0.0, mixer().musicDuration(music)) * 1000.0)) {}
    SoundKind kind() const override { return SoundKind::Music; }
    int64_t lengthMs() const override { return lengthMs_; }
    Mix_Music* music() const { return music_.get(); }

private:
    struct Free {
        void operator()(Mix_Music* music) const { mixer().freeMusic(music); }
    };
    // Declared in this order so the music goes first, then the bytes it streams from, then the device.
    std::shared_ptr<SdlMixerBackend::Device> device_;
    SoundBytes bytes_;
    std::unique_ptr<Mix_Music, Free> music_;
    int64_t lengthMs_;
};

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& reason) {
    if (liveBackend.load() != nullptr) {
        reason = "the mixer is already open";
        return nullptr;
    }
    auto device = Device::open(reason);
    if (!device) return nullptr;
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(device)));
}

SdlMixerBackend::SdlMixerBackend(std::shared_ptr<Device> device) : device_(std::move(device)) {
    // Set before the callbacks are hooked, because they find the backend only through this
    // pointer.
    liveBackend.store(this);
    mixer().channelFinished(&SdlMixerBackend::onChannelFinished);
    mixer().hookMusicFinished(&SdlMixerBackend::onMusicFinished);
}

// The callbacks are unhooked before the halts, so cutting off running plays queues nothing.
// Clearing liveBackend last lets open() succeed again.
SdlMixerBackend::~SdlMixerBackend() {
    // Sounds may outlive this object and keep the device open, but nothing can hear them any more.
    mixer().channelFinished(nullptr);
    mixer().hookMusicFinished(nullptr);
    mixer().haltChannel(-1);
    mixer().haltMusic();
    liveBackend.store(nullptr);
}

// The source reads the caller's bytes in place, without a copy. Streaming music needs them for as
// long as it exists, so SdlMusic takes a share of them; a chunk is fully decoded here and does
// not. The 1 passed to both loaders makes SDL_mixer close the source. Null or empty bytes give
// null.
std::shared_ptr<const DecodedSound> SdlMixerBackend::decode(SoundBytes bytes, SoundKind kind) {
    if (!bytes || bytes->empty()) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (source == nullptr) return nullptr;
    if (kind == SoundKind::Music) {
        Mix_Music* music = mixer().loadMusRw(source, 1);
        if (music == nullptr) return nullptr;
        return std::make_shared<SdlMusic>(device_, std::move(bytes), music);
    }
    Mix_Chunk* chunk = mixer().loadWavRw(source, 1);
    if (chunk == nullptr) return nullptr;
    return std::make_shared<SdlChunk>(device_, chunk);
}

// Returns 0 when nothing started, and the id is then not used up. A very short sound may finish
// before its entry is in playing_; that does no harm, as its id only waits in finished_ until
// raiseEnds() looks it up.
AudioBackend::ChannelId SdlMixerBackend::start(const std::shared_ptr<const DecodedSound>& sound, int plays,
                                               double volume, std::function<void()> onEnd) {
    if (!sound) return 0;
    plays = std::max(1, plays);
    const ChannelId id = nextId_;
    const std::optional<int> slot = sound->kind() == SoundKind::Music ? startMusic(id, *sound, plays, volume)
                                                                      : startChunk(id, *sound, plays, volume);
    if (!slot) return 0;
    ++nextId_;
    playing_.emplace(id, Playing{sound, *slot, std::move(onEnd)});
    return id;
}

// Picks the lowest free slot. One whose play has ended but has not yet been raised still counts as
// taken.
std::optional<int> SdlMixerBackend::freeSlot() const {
    for (int slot = 0; slot < kMixChannels; ++slot)
        if (slotOccupant_[static_cast<size_t>(slot)].load() == 0) return slot;
    return std::nullopt;
}

std::optional<int> SdlMixerBackend::startChunk(ChannelId id, const DecodedSound& sound, int plays, double volume) {
    const std::optional<int> slot = freeSlot();
    if (!slot) return std::nullopt;
    const auto& chunk = static_cast<const SdlChunk&>(sound);
    // The owner is set first: a finished report for this slot can only be about this channel now.
    slotOccupant_[static_cast<size_t>(*slot)].store(id);
    // A mixer channel keeps its last volume, so it is set before the play begins; otherwise the
    // start could sound at the previous play's level.
    mixer().volume(*slot, mixerVolume(volume));
    // For chunks the loop count is the number of extra plays.
    if (mixer().playChannel(*slot, chunk.chunk(), plays - 1) != *slot) {
        slotOccupant_[static_cast<size_t>(*slot)].store(0);
        return std::nullopt;
    }
    return slot;
}

// Older music is ended through stop(), so its end handler never runs, even if its finish was
// already queued. It stays stopped if the new music then fails to start.
std::optional<int> SdlMixerBackend::startMusic(ChannelId id, const DecodedSound& sound, int plays, double volume) {
    if (const ChannelId previous = musicOccupant_.load(); previous != 0) stop(previous);
    const auto& music = static_cast<const SdlMusic&>(sound);
    musicOccupant_.store(id);
    mixer().volumeMusic(mixerVolume(volume));
    // For music the loop count is the number of plays.
    if (mixer().playMusic(music.music(), plays) != 0) {
        musicOccupant_.store(0);
        return std::nullopt;
    }
    return kMusic;
}

void SdlMixerBackend::setVolume(ChannelId channel, double volume) {
    const auto found = playing_.find(channel);
    if (found == playing_.end()) return;
    // kMusic is -1, which SDL_mixer's channel functions take to mean every channel, so music must
    // be told apart before calling them.
    if (found->second.slot == kMusic)
        mixer().volumeMusic(mixerVolume(volume));
    else
        mixer().volume(found->second.slot, mixerVolume(volume));
}

// Unknown or already ended ids are ignored. The sound is moved out of the entry and held until the
// function returns, since erasing the entry could otherwise free the audio while the mixer still
// plays it.
void SdlMixerBackend::stop(ChannelId channel) {
    const auto found = playing_.find(channel);
    if (found == playing_.end()) return;
    const int slot = found->second.slot;
    // Forgotten before the halt, so the report the halt queues is dropped at the next poll.
    const auto keepDecoded = std::move(found->second.sound);
    playing_.erase(found);
    if (slot == kMusic) {
        mixer().haltMusic();
        musicOccupant_.store(0);
    } else {
        mixer().haltChannel(slot);
        slotOccupant_[static_cast<size_t>(slot)].store(0);
    }
}

// The exchange writes 0 only if the slot still names this channel; on a mismatch it overwrites
// just the local copy of the id.
void SdlMixerBackend::release(ChannelId channel, int slot) {
    if (slot == kMusic)
        musicOccupant_.compare_exchange_strong(channel, 0);
    else
        slotOccupant_[static_cast<size_t>(slot)].compare_exchange_strong(channel, 0);
}

// Takes the whole queue under the lock and runs handlers without it: a handler may call stop(),
// whose halt reports on this same thread and would deadlock on finishedMutex_. Ends queued
// meanwhile wait for the next poll. The time is unused because the mixer decides when a play is
// over.
void SdlMixerBackend::raiseEnds(int64_t) {
    std::vector<ChannelId> finished;
    {
        std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    for (const ChannelId channel : finished) {
        const auto found = playing_.find(channel);
        if (found == playing_.end()) continue;  // stopped, or displaced by newer music
        // Moved out first because the entry is erased before the handler runs. The handler thus
        // sees the channel as not playing and can reuse its slot at once.
        auto onEnd = std::move(found->second.onEnd);
        release(channel, found->second.slot);
        playing_.erase(found);
        if (onEnd) onEnd();
    }
}

void SdlMixerBackend::queueFinished(ChannelId channel) {
    if (channel == 0) return;
    std::lock_guard lock(finishedMutex_);
    finished_.push_back(channel);
}

void SdlMixerBackend::onChannelFinished(int slot) {
    SdlMixerBackend* self = liveBackend.load();
    // The slot indexes slotOccupant_, so a number outside 0 to 31 is dropped.
    if (self == nullptr || slot < 0 || slot >= kMixChannels) return;
    self->queueFinished(self->slotOccupant_[static_cast<size_t>(slot)].load());
}

void SdlMixerBackend::onMusicFinished() {
    if (SdlMixerBackend* self = liveBackend.load()) self->queueFinished(self->musicOccupant_.load());
}

}  // namespace stage
