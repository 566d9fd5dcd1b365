/*
 * Times JPEG and PNG decoding of a 1280x720 picture and JPEG encoding of a 356x200 one. All inputs
 * come from one generator with a fixed seed, so runs work on the same pixels. Each input is
 * prepared before the loop, leaving only the codec call and the release of its result in the
 * timing. The `bytes` counter gives the compressed size beside the time.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "stage/picture/Codec.h"

namespace {

// A gradient with per-pixel noise, so neither codec gets an unrealistically easy picture.
stage::Picture gradientWithNoise(int w, int h) {
    stage::Picture p = *stage::Picture::create(w, h);
    uint32_t state = 12345;
    auto pixels = p.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, so the XOR changes only a channel's low four bits and
            // keeps it within 0 to 255. At x = 640 of 1280 red is 127; noise 5 makes it 122.
            uint32_t noise = state >> 28;
            uint32_t r = static_cast<uint32_t>(x * 255 / w) ^ noise;
            uint32_t g = static_cast<uint32_t>(y * 255 / h) ^ noise;
            uint32_t b = static_cast<uint32_t>((x + y) * 255 / (w + h)) ^ noise;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

void DecodeStageJpeg(benchmark::State& state) {
    std::vector<uint8_t> bytes = stage::encodeJpeg(gradientWithNoise(1280, 720), 90);
    for (auto _ : state) benchmark::DoNotOptimize(stage::decodeJpeg(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(DecodeStageJpeg)->Unit(benchmark::kMillisecond);

void DecodeStagePng(benchmark::State& state) {
    std::vector<uint8_t> bytes = stage::encodePng(gradientWithNoise(1280, 720));
    for (auto _ : state) benchmark::DoNotOptimize(stage::decodePng(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(DecodeStagePng)->Unit(benchmark::kMillisecond);

void EncodeThumbnailJpeg(benchmark::State& state) {
    stage::Picture thumbnail = gradientWithNoise(356, 200);
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = stage::encodeJpeg(thumbnail, 90);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(EncodeThumbnailJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
