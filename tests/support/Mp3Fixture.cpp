/*
 * Builds a mono MP3 in memory from a sine tone, going from samples through LAME's encoder to a
 * finished byte vector. LAME's settings must be in place before its parameter initialisation, and
 * the flush must come before the tag is fetched. A failure LAME reports gives an empty vector.
 */
#include "support/Mp3Fixture.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

struct LameClose {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

std::vector<short> sineSamples(const ToneSpec& tone) {
    const auto count = static_cast<size_t>(std::lround(tone.seconds * tone.sampleRate));
    std::vector<short> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double phase = 2.0 * std::numbers::pi * tone.frequencyHz * static_cast<double>(i) / tone.sampleRate;
        // Nothing clamps here, so the amplitude must not go above 1. At 0.5 the largest sample is
        // 16384.
        samples[i] = static_cast<short>(std::lround(tone.amplitude * 32767.0 * std::sin(phase)));
    }
    return samples;
}

}  // namespace

std::vector<uint8_t> encodeToneMp3(const ToneSpec& tone) {
    std::unique_ptr<lame_global_flags, LameClose> lame(lame_init());
    if (!lame) return {};
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), tone.sampleRate);
    lame_set_out_samplerate(lame.get(), tone.sampleRate);
    lame_set_brate(lame.get(), 128);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) return {};

    std::vector<short> samples = sineSamples(tone);
    // Room for more than one byte per sample plus the flush: 22050 samples give 27562 + 16384 =
    // 43946 bytes.
    std::vector<uint8_t> mp3(samples.size() * 5 / 4 + 16384);
    const int encoded = lame_encode_buffer(lame.get(), samples.data(), samples.data(),
                                           static_cast<int>(samples.size()), mp3.data(), static_cast<int>(mp3.size()));
    if (encoded < 0) return {};
    const int flushed = lame_encode_flush(lame.get(), mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
    if (flushed < 0) return {};
    mp3.resize(static_cast<size_t>(encoded + flushed));

    // The first frame was a placeholder for the tag, which only now knows the padding.
    std::vector<uint8_t> tag(16384);
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // Overwriting the first frame in place leaves the total length and the later frames unchanged.
    if (tagSize > 0 && tagSize <= mp3.size()) std::copy_n(tag.begin(), tagSize, mp3.begin());
    return mp3;
}
