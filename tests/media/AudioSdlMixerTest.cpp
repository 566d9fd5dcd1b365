// The SDL_mixer backend. Exact checks run on SDL's disk driver with no delay: the mixer runs as
// fast as it can and writes what it plays to a raw file (16-bit stereo at 44.1 kHz), from which the
// audible length and the peak are measured. One real-time test on the dummy driver checks that ends
// reach the frame loop's thread.
#include "stage/media/AudioSdlMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "stage/media/Sound.h"
#include "stage/sys/Files.h"
#include "support/Mp3Fixture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using namespace stage;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
// Two channels of two bytes each: 44100 * 4 = 176400 bytes for a second of sound.
constexpr uintmax_t kBytesPerSecond = kRate * 2 * sizeof(int16_t);
constexpr double kTonePeak = 0.5 * 32767;

// Ends and load events are delivered from inside poll(), so waiting without polling would never
// see them. The condition is tested after each poll, and false means that ten seconds of real time
// went by without it coming true.
bool pollUntil(AudioBackend& backend, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        backend.poll(0);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Both values stay 0 when the measured stretch is silent.
struct Audible {
    double ms = 0;
    double peak = 0;
};

// The stretch from the first to the last sample above the noise floor, left channel.
Audible measure(const std::vector<int16_t>& left, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, left.size());
    // Starting at the upper bound makes first a marker as well: if it is still equal to to after
    // the loop, no sample was loud enough.
    size_t first = to;
    size_t last = from;
    int peak = 0;
    for (size_t i = from; i < to; ++i) {
        // Widening to int first keeps the magnitude of -32768 representable.
        const int magnitude = std::abs(int{left[i]});
        if (magnitude <= 64) continue;
        first = std::min(first, i);
        last = i;
        peak = std::max(peak, magnitude);
    }
    if (first == to) return {};
    // Both end samples count, so samples 100 to 22149 are 22050 samples, or 500 ms. Silence
    // between two loud stretches is part of the length, which is how a gap between repeats would
    // show up.
    return {static_cast<double>(last - first + 1) * 1000.0 / kRate, static_cast<double>(peak)};
}

size_t firstAudible(const std::vector<int16_t>& left) {
    for (size_t i = 0; i < left.size(); ++i)
        if (std::abs(int{left[i]}) > 64) return i;
    return left.size();
}

// One opened disk device writing to its own file. Sounds made on it must be gone before finish().
class DiskAudio {
public:
    // Members are initialised in the order of their declaration: the path first, because file_
    // needs it, then the three environment settings. They are all in place when open() runs in the
    // body, and they outlive the backend when the object is destroyed.
    explicit DiskAudio(fs::path output) : output_(std::move(output)), file_("SDL_DISKAUDIOFILE", output_.string()) {
        std::string reason;
        backend_ = SdlMixerBackend::open(reason);
        EXPECT_TRUE(backend_) << reason;
    }
    SdlMixerBackend& backend() { return *backend_; }
    // A constructor cannot use ASSERT macros, so each test asserts this before it touches
    // backend().
    bool ok() const { return backend_ != nullptr; }

    // Lets the mixer write about this much more audio.
    void letPlay(double seconds) {
        // The target is relative to what has been written so far, and a file that does not exist
        // yet counts as 0 bytes. Half a second means 88200 bytes more. The mixer is not held back,
        // so the real amount can be larger.
        const uintmax_t target = files::size(output_).value_or(0) + static_cast<uintmax_t>(seconds * kBytesPerSecond);
        pollUntil(*backend_, [&] { return files::size(output_).value_or(0) >= target; });
    }

    // Closes the device and returns the left channel of everything it played.
    std::vector<int16_t> finish() {
        // The device must be closed before the file is read, or its last part could be missing.
        // backend() cannot be used after this.
        backend_.reset();
        const auto bytes = files::readWhole(output_).value_or(std::vector<uint8_t>{});
        // A stereo frame takes 4 bytes, so an incomplete frame at the end is dropped.
        std::vector<int16_t> left(bytes.size() / 4);
        // The low byte comes first: the bytes 0x00 0x40 make 0x4000, or 16384. Bytes 2 and 3 of a
        // frame are the right channel and are skipped.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = static_cast<int16_t>(bytes[i * 4] | (bytes[i * 4 + 1] << 8));
        return left;
    }

private:
    fs::path output_;
    ScopedEnvironment driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnvironment delay_{"SDL_DISKAUDIODELAY", "0"};
    ScopedEnvironment file_;
    std::unique_ptr<SdlMixerBackend> backend_;
};

class DiskAudioTest : public testing::Test {
protected:
    TempFolder folder_{"audio"};
    const std::vector<uint8_t> tone_ = encodeToneMp3({.seconds = 0.5});
    int runs_ = 0;
    // Each device gets a file of its own, out0.raw, out1.raw and so on, so a case never measures
    // sound left by the one before.
    fs::path nextOutput() { return folder_ / ("out" + std::to_string(runs_++) + ".raw"); }
};

const char* kindName(SoundKind kind) { return kind == SoundKind::Music ? "music" : "effect"; }

}  // namespace

TEST_F(DiskAudioTest, ChannelPlaysNTimesInARowThenRaisesOneEnd) {
    struct Case {
        SoundKind kind;
        int plays;
        int expectedPlays;
    };
    // Zero plays is expected to sound once, the same as one.
    const Case cases[] = {{SoundKind::Effect, 1, 1}, {SoundKind::Effect, 3, 3}, {SoundKind::Effect, 0, 1},
                          {SoundKind::Music, 1, 1},  {SoundKind::Music, 2, 2},  {SoundKind::Music, 3, 3},
                          {SoundKind::Music, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kindName(c.kind) << " plays " << c.plays);
        DiskAudio disk(nextOutput());
        ASSERT_TRUE(disk.ok());
        int ends = 0;
        {
            // The sound and its channel live in this inner block so that they are gone before
            // finish() closes the device.
            const auto sound = Sound::fromBytes(disk.backend(), tone_, c.kind);
            ASSERT_TRUE(sound->playable());
            EXPECT_NEAR(sound->lengthMs(), 500, 2);
            const auto channel = sound->play(c.plays);
            ASSERT_TRUE(channel);
            // Setting the handler after play() loses nothing: even if the mixer is done already,
            // the end waits for the next poll.
            channel->onEnd = [&] { ++ends; };
            EXPECT_TRUE(pollUntil(disk.backend(), [&] { return ends > 0; }));
            EXPECT_FALSE(channel->playing());
            // Half a second more gives a second end, or one repeat too many, the time to appear.
            disk.letPlay(0.5);
        }
        EXPECT_EQ(ends, 1);
        const Audible audible = measure(disk.finish());
        // The tolerance does not grow with the number of plays, so three plays must last 1500 ms
        // within 12 ms and leave no room for gaps between them.
        EXPECT_NEAR(audible.ms, 500.0 * c.expectedPlays, 12.0);
        // The decoder's output peaks a little under the encoded tone's; what matters is full volume.
        EXPECT_GT(audible.peak, kTonePeak * 0.9);
    }
}

TEST_F(DiskAudioTest, VolumeChangesWhilePlayingAndStopSilencesWithoutAnEnd) {
    for (const SoundKind kind : {SoundKind::Effect, SoundKind::Music}) {
        SCOPED_TRACE(kindName(kind));
        DiskAudio disk(nextOutput());
        ASSERT_TRUE(disk.ok());
        bool ended = false;
        {
            const auto sound = Sound::fromBytes(disk.backend(), tone_, kind);
            // A thousand plays of half a second make 500 seconds, so nothing here ends by itself.
            const auto channel = sound->play(1000);
            ASSERT_TRUE(channel);
            channel->onEnd = [&] { ended = true; };
            disk.letPlay(2.0);
            channel->setVolume(0.25);
            disk.letPlay(2.0);
            channel->stop();
            EXPECT_FALSE(channel->playing());
            disk.letPlay(1.0);
        }
        EXPECT_FALSE(ended);
        const auto left = disk.finish();
        const size_t start = firstAudible(left);
        const Audible whole = measure(left);
        // The first second of sound lies wholly before the volume change, since at least two
        // seconds were written before it.
        const Audible loud = measure(left, start, start + kRate);
        // The length in ms is turned back into samples, which gives the position just behind the
        // last audible one. The half second before it was played at the lower volume.
        const size_t end = start + static_cast<size_t>(whole.ms * kRate / 1000.0);
        const Audible quiet = measure(left, end - kRate / 2, end);
        EXPECT_GT(loud.peak, kTonePeak * 0.9);
        // Comparing the two peaks cancels out the decoder's own level, which the fixed peak check
        // has to allow for.
        EXPECT_NEAR(quiet.peak / loud.peak, 0.25, 0.01);
        EXPECT_GT(whole.ms, 3000.0);
        // The full thousand plays would last this long, so a shorter length shows that stop() cut
        // them off.
        EXPECT_LT(whole.ms, 1000 * 500.0);
    }
}

TEST_F(DiskAudioTest, TwentyEffectsPlayAtOnce) {
    DiskAudio disk(nextOutput());
    ASSERT_TRUE(disk.ok());
    int ends = 0;
    {
        const auto sound = Sound::fromBytes(disk.backend(), tone_);
        std::vector<std::shared_ptr<Channel>> channels;
        for (int i = 0; i < 20; ++i) {
            // SDL_mixer mixes eight channels by default, so twenty at once need more than that.
            // The vector keeps each channel alive until it has been checked and stopped.
            channels.push_back(sound->play(1000, 0.04));
            ASSERT_TRUE(channels.back()) << "channel " << i;
            channels.back()->onEnd = [&] { ++ends; };
        }
        disk.letPlay(0.2);
        for (const auto& channel : channels) {
            EXPECT_TRUE(channel->playing());
            channel->stop();
        }
        // Stopping must not raise ends; this leaves time for a stray one to arrive before the
        // count is checked.
        disk.letPlay(0.2);
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(DiskAudioTest, NewMusicSilentlyStopsThePreviousMusic) {
    DiskAudio disk(nextOutput());
    ASSERT_TRUE(disk.ok());
    bool oldEnded = false;
    int newEnds = 0;
    {
        const auto first = Sound::fromBytes(disk.backend(), tone_, SoundKind::Music);
        const auto second = Sound::fromBytes(disk.backend(), tone_, SoundKind::Music);
        const auto oldChannel = first->play(1000);
        oldChannel->onEnd = [&] { oldEnded = true; };
        // Let the first music get going, so that the second one interrupts a playing stream.
        disk.letPlay(0.2);
        const auto newChannel = second->play(1);
        newChannel->onEnd = [&] { ++newEnds; };
        // The old channel must report this right after the new play(), before any poll.
        EXPECT_FALSE(oldChannel->playing());
        EXPECT_TRUE(pollUntil(disk.backend(), [&] { return newEnds > 0; }));
        // A late end of the old music would be raised during this time.
        disk.letPlay(0.3);
    }
    EXPECT_FALSE(oldEnded);
    EXPECT_EQ(newEnds, 1);
}

TEST_F(DiskAudioTest, MusicFileLoadsWithAnEventAndPlays) {
    const auto file = folder_.write("theme.mp3", encodeToneMp3({.seconds = 0.5}));
    DiskAudio disk(nextOutput());
    ASSERT_TRUE(disk.ok());
    int ends = 0;
    {
        const auto sound = Sound::load(disk.backend(), file);
        bool loaded = false;
        // The handler can be set after load() because the event is held back until the next poll,
        // even for a file that is ready at once.
        sound->onLoaded = [&] { loaded = true; };
        EXPECT_FALSE(loaded);
        disk.backend().poll(0);
        EXPECT_TRUE(loaded);
        const auto channel = sound->play(2);
        channel->onEnd = [&] { ++ends; };
        EXPECT_TRUE(pollUntil(disk.backend(), [&] { return ends > 0; }));
    }
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(measure(disk.finish()).ms, 1000.0, 15.0);
}

TEST_F(DiskAudioTest, UndecodableFileReportsALoadError) {
    // The text starts like an MP3 tag but has no audio behind it.
    const std::string text = "ID3 but nothing after it that a decoder could use";
    const auto file = folder_.write("broken.mp3", {text.begin(), text.end()});
    DiskAudio disk(nextOutput());
    ASSERT_TRUE(disk.ok());
    for (const SoundKind kind : {SoundKind::Music, SoundKind::Effect}) {
        // load() returns a sound even for such a file. The failure arrives through onLoadError at
        // the next poll, with the file name in the reason, and play() then gives no channel.
        const auto sound = Sound::load(disk.backend(), file, kind);
        std::string error;
        sound->onLoadError = [&](const std::string& reason) { error = reason; };
        disk.backend().poll(0);
        EXPECT_NE(error.find("broken.mp3"), std::string::npos) << kindName(kind);
        EXPECT_FALSE(sound->play(1));
    }
}

TEST(DefaultAudio, WithoutADeviceFallsBackToTheVirtualBackendWithOneTraceLine) {
    // SDL knows no driver of this name, so opening the device fails.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    VirtualClock clock;
    // Capturing has to start before the backend is created, as the trace line is written during
    // that call.
    testing::internal::CaptureStderr();
    const auto backend = AudioBackend::createDefault(clock);
    const std::string trace = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->name(), "virtual");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;

    // The sound is a temporary that is released at the end of this statement; the channel must
    // still play to its end.
    const auto channel = Sound::fromBytes(*backend, encodeToneMp3())->play(1);
    ASSERT_TRUE(channel);
    bool ended = false;
    channel->onEnd = [&] { ended = true; };
    // Time stands still on the virtual clock until it is advanced, so the end becomes due here and
    // is raised by the poll that is given the new time.
    clock.advance(600);
    backend->poll(clock.nowMs());
    EXPECT_TRUE(ended);
}

TEST(DummyAudio, EndFromTheAudioThreadIsRaisedOnlyByPollOnItsThread) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    VirtualClock clock;
    const auto backend = AudioBackend::createDefault(clock);
    ASSERT_EQ(backend->name(), "sdl_mixer");
    const auto sound = Sound::fromBytes(*backend, encodeToneMp3({.seconds = 0.3}));
    const auto channel = sound->play(1);
    ASSERT_TRUE(channel);
    int ends = 0;
    std::thread::id endThread;
    // Besides counting, the handler notes which thread it runs on, to be compared with the test's
    // own.
    channel->onEnd = [&] {
        ++ends;
        endThread = std::this_thread::get_id();
    };
    const auto started = std::chrono::steady_clock::now();
    // The dummy driver plays in real time: nothing ends in the first 200 ms.
    while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(200)) {
        backend->poll(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(channel->playing());
    // The 300 ms tone is over well before this sleep ends, yet the count must stay 0 because
    // nothing polls meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(ends, 0);
    backend->poll(0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endThread, std::this_thread::get_id());
    // The end was used up by the poll before, so another one must not raise it again.
    backend->poll(0);
    EXPECT_EQ(ends, 1);
}
