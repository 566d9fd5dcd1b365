/*
 * Measures MP3 data held in memory by letting mpg123 read it through callbacks. The handle is
 * opened on a MemoryReader, the sample rate is read, the frames are scanned, and the sample count
 * is converted to milliseconds. Failure at any of these steps yields nothing.
 */
#include "stage/media/AudioMp3Length.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace stage {

namespace {

struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

ssize_t readMemory(void* handle, void* buffer, size_t count) {
    auto& reader = *static_cast<MemoryReader*>(handle);
    // The position never passes the end, so the subtraction cannot wrap; at the end n is 0, which
    // mpg123 takes as end of file.
    const size_t n = std::min(count, reader.bytes.size() - reader.position);
    std::memcpy(buffer, reader.bytes.data() + reader.position, n);
    reader.position += n;
    return static_cast<ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto& reader = *static_cast<MemoryReader*>(handle);
    const off_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(reader.position)
                                            : static_cast<off_t>(reader.bytes.size());
    // For 1000 bytes, SEEK_END with -128 lands on 872. The end itself is allowed; a target outside
    // the data leaves the position unchanged.
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(reader.bytes.size())) return -1;
    reader.position = static_cast<size_t>(target);
    return target;
}

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

std::optional<int64_t> mp3LengthMs(std::span<const uint8_t> bytes) {
    // The static runs mpg123_init once per process and remembers its result.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised || bytes.empty()) return std::nullopt;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle) return std::nullopt;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    MemoryReader reader{bytes};
    if (mpg123_replace_reader_handle(handle.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), &reader) != MPG123_OK)
        return std::nullopt;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return std::nullopt;
    // A scan counts every frame, so the length does not rest on the header's estimate.
    if (mpg123_scan(handle.get()) != MPG123_OK) return std::nullopt;
    const off_t samples = mpg123_length(handle.get());
    if (samples <= 0) return std::nullopt;
    // Adding half the rate rounds to the nearest millisecond: 1000 samples at 44100 Hz last 22.68
    // ms and give 23, where plain division would give 22.
    return (static_cast<int64_t>(samples) * 1000 + rate / 2) / rate;
}

}  // namespace stage
