/*
 * Encodes float samples to an MP3 held in memory. encodeMp3() sets up LAME, converts the samples
 * to 16 bits, encodes them in one call, flushes the rest and finally overwrites the first frame.
 * That order matters, since the information frame is complete only after the flush, and the
 * encoder must still be open to supply it.
 */
#include "demo-make/Mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace demomake {
namespace {

struct LameClose {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameClose>;

Lame openEncoder(const Audio& audio, int kbps) {
    Lame lame(lame_init());
    if (!lame) throw std::runtime_error("LAME did not start");
    lame_set_num_channels(lame.get(), audio.channels);
    lame_set_mode(lame.get(), audio.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_in_samplerate(lame.get(), audio.rate);
    lame_set_out_samplerate(lame.get(), 44100);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 5);
    lame_set_error_protection(lame.get(), 0);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // Applies the settings above, so each lame_set call has to come before it.
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refused the encoding parameters");
    return lame;
}

std::vector<short> toPcm(const std::vector<float>& samples) {
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Clamped before scaling, so a sample of 1.5 becomes 32767 instead of overflowing a short.
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

}  // namespace

std::vector<uint8_t> encodeMp3(const Audio& audio, int kbps) {
    if (audio.channels != 1 && audio.channels != 2) throw std::runtime_error("MP3 needs one or two channels");
    const Lame lame = openEncoder(audio, kbps);
    const std::vector<short> pcm = toPcm(audio.samples);
    const size_t frames = audio.frames();
    // The quarter keeps both count and the buffer size below, about 2.5 bytes a frame, within an
    // int.
    if (frames > static_cast<size_t>(std::numeric_limits<int>::max() / 4)) throw std::runtime_error("sound too long");
    const int count = static_cast<int>(frames);
    // Output bound from lame.h (1.25 x samples + 7200), doubled for the resampling to 44.1 kHz.
    std::vector<uint8_t> mp3(frames * 5 / 2 + 16384);
    const int capacity = static_cast<int>(mp3.size());
    // count is samples per channel in both calls. Mono passes the same buffer as left and right.
    const int encoded = audio.channels == 2
                            ? lame_encode_buffer_interleaved(lame.get(), const_cast<short*>(pcm.data()), count,
                                                             mp3.data(), capacity)
                            : lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), count, mp3.data(), capacity);
    if (encoded < 0) throw std::runtime_error("LAME failed to encode");
    // Writes the frames LAME still holds back right behind the encoded bytes; without it the end
    // of the sound would be lost.
    const int flushed = lame_encode_flush(lame.get(), mp3.data() + encoded, capacity - encoded);
    if (flushed < 0) throw std::runtime_error("LAME failed to flush");
    mp3.resize(static_cast<size_t>(encoded + flushed));
    // The first frame was a placeholder for the information frame, which only now knows the length.
    std::vector<uint8_t> tag(16384);
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // A size of 0 means there is no information frame, and the stream stays as it is.
    if (tagSize > 0 && tagSize <= mp3.size()) std::copy_n(tag.begin(), tagSize, mp3.begin());
    return mp3;
}

}  // namespace demomake
