/*
 * Turns files or bytes into decoded sounds and starts channels from them. load() does the work at
 * once but defers its outcome through the backend, while fromBytes() reports only through
 * playable().
 */
#include "stage/media/Sound.h"

#include "stage/sys/Files.h"

namespace stage {

namespace {

std::shared_ptr<const DecodedSound> decodeBytes(AudioBackend& backend, std::vector<uint8_t> bytes, SoundKind kind) {
    return backend.decode(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), kind);
}

}  // namespace

std::shared_ptr<Sound> Sound::load(AudioBackend& backend, const std::filesystem::path& file, SoundKind kind) {
    auto sound = std::make_shared<Sound>(Key{}, backend);
    std::string error;
    if (auto bytes = files::readWhole(file)) {
        sound->decoded_ = decodeBytes(backend, std::move(*bytes), kind);
        if (!sound->decoded_) error = "cannot decode " + file.string();
    } else {
        error = "cannot read " + file.string();
    }
    // The deferred call holds the sound weakly, so one dropped before the next poll gets no event.
    std::weak_ptr<Sound> weak = sound;
    backend.defer([weak, error = std::move(error)]() mutable {
        if (const auto loaded = weak.lock()) loaded->deliverLoadOutcome(std::move(error));
    });
    return sound;
}

std::shared_ptr<Sound> Sound::fromBytes(AudioBackend& backend, std::vector<uint8_t> bytes, SoundKind kind) {
    auto sound = std::make_shared<Sound>(Key{}, backend);
    sound->decoded_ = decodeBytes(backend, std::move(bytes), kind);
    return sound;
}

// An empty error means success, so a failure must carry a message.
void Sound::deliverLoadOutcome(std::string error) {
    if (error.empty()) {
        if (onLoaded) onLoaded();
    } else if (onLoadError) {
        onLoadError(error);
    }
}

std::shared_ptr<Channel> Sound::play(int plays, double volume) {
    // A sound that failed to load still exists, but playing it gives null.
    if (!decoded_) return nullptr;
    return Channel::start(backend_, decoded_, plays, volume);
}

}  // namespace stage
