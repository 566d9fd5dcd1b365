#pragma once
// An MP3 sound: from a file (the outcome arrives as an event on the frame loop) or from bytes in
// memory (decoded at once). The whole file is read when it is loaded, so the file may change or go
// afterwards. The backend must outlive every call on a sound.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/media/AudioBackend.h"
#include "stage/media/Channel.h"

namespace stage {

class Sound {
    struct Key {};

public:
    Sound(Key, AudioBackend& backend) : backend_(backend) {}

    // Reads and decodes the file now; onLoaded or onLoadError runs at the backend's next poll, so
    // handlers set right after this call still hear it. The sound can play before that.
    static std::shared_ptr<Sound> load(AudioBackend& backend, const std::filesystem::path& file,
                                       SoundKind kind = SoundKind::Music);
    // Decoded now; no events. Check playable().
    static std::shared_ptr<Sound> fromBytes(AudioBackend& backend, std::vector<uint8_t> bytes,
                                            SoundKind kind = SoundKind::Effect);

    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onLoadError;

    bool playable() const { return decoded_ != nullptr; }
    int64_t lengthMs() const { return decoded_ ? decoded_->lengthMs() : 0; }

    // Plays `plays` times in a row from the start (n <= 0: once). Nothing when the sound did not
    // decode or no channel is free.
    std::shared_ptr<Channel> play(int plays = 1, double volume = 1.0);

private:
    void deliverLoadOutcome(std::string error);

    AudioBackend& backend_;
    std::shared_ptr<const DecodedSound> decoded_;
};

}  // namespace stage
