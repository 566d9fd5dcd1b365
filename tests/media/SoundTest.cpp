// Sound and Channel on the virtual backend: lengths, loop counts, end events and load events on a
// virtual clock.
#include "stage/media/Sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stage/media/AudioVirtual.h"
#include "support/Mp3Fixture.h"
#include "support/TempFolder.h"

using namespace stage;

namespace {

class VirtualSoundTest : public testing::Test {
protected:
    VirtualClock clock_{10'000};
    VirtualAudioBackend backend_{clock_};
    TempFolder folder_{"audio"};
    const std::vector<uint8_t> tone_ = encodeToneMp3({.seconds = 0.5});

    std::shared_ptr<Sound> toneSound(SoundKind kind = SoundKind::Effect) {
        return Sound::fromBytes(backend_, tone_, kind);
    }
    void advanceTo(int64_t ms) {
        clock_.set(ms);
        backend_.poll(ms);
    }
};

}  // namespace

TEST_F(VirtualSoundTest, SoundLastsItsDecodedLength) {
    EXPECT_NEAR(toneSound()->lengthMs(), 500, 2);
    const auto longer = Sound::fromBytes(backend_, encodeToneMp3({.seconds = 1.25, .sampleRate = 22050}));
    EXPECT_NEAR(longer->lengthMs(), 1250, 2);
}

TEST_F(VirtualSoundTest, ChannelPlaysNTimesThenRaisesOneEnd) {
    struct Case {
        SoundKind kind;
        int plays;
        int expectedPlays;
    };
    const Case cases[] = {
        {SoundKind::Effect, 1, 1},  {SoundKind::Effect, 3, 3}, {SoundKind::Effect, 0, 1},
        {SoundKind::Effect, -5, 1}, {SoundKind::Music, 1, 1},  {SoundKind::Music, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " plays " << c.plays);
        const auto sound = toneSound(c.kind);
        const int64_t start = clock_.nowMs();
        const int64_t end = start + c.expectedPlays * sound->lengthMs();
        const auto channel = sound->play(c.plays);
        ASSERT_TRUE(channel);
        int ends = 0;
        channel->onEnd = [&] { ++ends; };
        advanceTo(end - 1);
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(channel->playing());
        advanceTo(end);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(channel->playing());
        advanceTo(end + 10 * sound->lengthMs());
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(VirtualSoundTest, StoppedChannelNeverRaisesItsEnd) {
    const auto channel = toneSound()->play(2);
    ASSERT_TRUE(channel);
    bool ended = false;
    channel->onEnd = [&] { ended = true; };
    advanceTo(clock_.nowMs() + 100);
    channel->stop();
    channel->stop();
    EXPECT_FALSE(channel->playing());
    advanceTo(clock_.nowMs() + 5'000);
    EXPECT_FALSE(ended);
}

TEST_F(VirtualSoundTest, EndsComeInTheOrderTheyFallDue) {
    const auto sound = toneSound();
    std::vector<int> order;
    const auto three = sound->play(3);
    const auto one = sound->play(1);
    const auto two = sound->play(2);
    three->onEnd = [&] { order.push_back(3); };
    one->onEnd = [&] { order.push_back(1); };
    two->onEnd = [&] { order.push_back(2); };
    advanceTo(clock_.nowMs() + 10'000);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(VirtualSoundTest, EndHandlerCanStartTheNextPlay) {
    const auto sound = toneSound(SoundKind::Music);
    const int64_t length = sound->lengthMs();
    const int64_t start = clock_.nowMs();
    std::shared_ptr<Channel> replay;
    const auto first = sound->play(1);
    first->onEnd = [&] { replay = sound->play(3); };
    advanceTo(start + length);
    ASSERT_TRUE(replay);
    bool replayEnded = false;
    replay->onEnd = [&] { replayEnded = true; };
    advanceTo(start + 4 * length - 1);
    EXPECT_FALSE(replayEnded);
    advanceTo(start + 4 * length);
    EXPECT_TRUE(replayEnded);
}

TEST_F(VirtualSoundTest, NewMusicSilentlyStopsThePreviousMusicButNotEffects) {
    const auto oldMusic = toneSound(SoundKind::Music)->play(1);
    const auto effect = toneSound(SoundKind::Effect)->play(1);
    bool oldEnded = false;
    oldMusic->onEnd = [&] { oldEnded = true; };
    const auto newMusic = toneSound(SoundKind::Music)->play(1);
    EXPECT_FALSE(oldMusic->playing());
    EXPECT_TRUE(newMusic->playing());
    EXPECT_TRUE(effect->playing());
    advanceTo(clock_.nowMs() + 5'000);
    EXPECT_FALSE(oldEnded);
}

TEST_F(VirtualSoundTest, VolumeIsClampedAndChangesWhilePlaying) {
    const auto decoded = backend_.decode(std::make_shared<const std::vector<uint8_t>>(tone_), SoundKind::Effect);
    const auto id = backend_.start(decoded, 1, 0.8, {});
    ASSERT_NE(id, 0u);
    EXPECT_DOUBLE_EQ(backend_.volume(id), 0.8);
    backend_.setVolume(id, 0.25);
    EXPECT_DOUBLE_EQ(backend_.volume(id), 0.25);
    backend_.setVolume(id, 7.0);
    EXPECT_DOUBLE_EQ(backend_.volume(id), 1.0);
    backend_.setVolume(id, std::nan(""));
    EXPECT_DOUBLE_EQ(backend_.volume(id), 0.0);

    const auto channel = toneSound()->play(1, -1.0);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.0);
    channel->setVolume(0.5);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.5);
}

TEST_F(VirtualSoundTest, FileLoadReportsCompletionOnTheNextPollOnly) {
    const auto file = folder_.write("bgm.mp3", tone_);
    const auto sound = Sound::load(backend_, file);
    int loaded = 0;
    sound->onLoaded = [&] { ++loaded; };
    sound->onLoadError = [&](const std::string&) { ADD_FAILURE() << "no error expected"; };
    EXPECT_EQ(loaded, 0);
    // Its bytes were read at once: the file may go, and playback may start before the event.
    std::filesystem::remove(file);
    const auto channel = sound->play(1);
    EXPECT_TRUE(channel);
    backend_.poll(clock_.nowMs());
    EXPECT_EQ(loaded, 1);
    backend_.poll(clock_.nowMs());
    EXPECT_EQ(loaded, 1);
    EXPECT_NEAR(sound->lengthMs(), 500, 2);
}

TEST_F(VirtualSoundTest, MissingOrUndecodableFileReportsALoadError) {
    const std::string notMp3 = "this is a text file, not an MP3 at all";
    const std::filesystem::path files[] = {folder_ / "missing.mp3",
                                           folder_.write("broken.mp3", {notMp3.begin(), notMp3.end()}),
                                           folder_.write("empty.mp3", {})};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const auto sound = Sound::load(backend_, file);
        std::string error;
        sound->onLoaded = [] { ADD_FAILURE() << "no completion expected"; };
        sound->onLoadError = [&](const std::string& reason) { error = reason; };
        EXPECT_TRUE(error.empty());
        backend_.poll(clock_.nowMs());
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_FALSE(sound->playable());
        EXPECT_FALSE(sound->play(1));
    }
}

TEST_F(VirtualSoundTest, LoadEventOfADroppedSoundIsNotDelivered) {
    bool called = false;
    {
        const auto sound = Sound::load(backend_, folder_.write("x.mp3", tone_));
        sound->onLoaded = [&] { called = true; };
    }
    backend_.poll(clock_.nowMs());
    EXPECT_FALSE(called);
}

TEST_F(VirtualSoundTest, UndecodableBytesGiveASoundThatDoesNotPlay) {
    const auto sound = Sound::fromBytes(backend_, {0x00, 0x01, 0x02, 0x03});
    EXPECT_FALSE(sound->playable());
    EXPECT_EQ(sound->lengthMs(), 0);
    EXPECT_FALSE(sound->play(1));
}
