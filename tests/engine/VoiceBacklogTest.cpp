/*
 * Checks how a spoken line finds its clip, how the clip holds up an automatic text and what the
 * backlog records. Tests write tone clips into an archive, name a speaker and an id in the voice
 * slot, and set up a text, which looks up the clip, plays it and adds a backlog entry. The slot's
 * strChar is the line still pending, strFile the voice now named and MyCh the channel playing it.
 * When a voice ends, strFile is cleared and an open-ended pause is cut to one second.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StoredZip.h"
#include "TextBoxFixture.h"
#include "file/ZmSoundSlot.h"
#include "stage/media/Channel.h"
#include "stage/media/ZipArchive.h"
#include "support/Mp3Fixture.h"

namespace {

class Voices : public TextBoxFixture {
protected:
    void SetUp() override {
        // The base has to run first: the next line already uses the harness and its player.
        TextBoxFixture::SetUp();
        player().m_pAudio = &harness.app().audio();
    }

    ZmSoundSlot& voice() { return *player().m_pVoice; }
    ZmUtill& utill() { return *player().m_pUtill; }

    // A voice archive, stored members written with libzip; the scene's unless told otherwise.
    void openArchive(const ZipMembers& members, bool extra = false) {
        // Separate file names let a scene archive and an extra archive stand side by side in one
        // folder.
        const std::filesystem::path file = harness.folder() / (extra ? "extra.zip" : "voices.zip");
        writeStoredZip(file, members);
        auto bytes = stage::files::readWhole(file);
        ASSERT_TRUE(bytes);
        auto opened = stage::ZipArchive::open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
        ASSERT_TRUE(opened);
        (extra ? player().m_pVoiceExtra : player().m_pVoiceLib) = std::make_shared<stage::ZipArchive>(std::move(*opened));
    }

    // Speaker and id make the file name, "gf" and "12" giving gf_12.mp3. Nothing plays until a
    // text is set up.
    void speak(const std::string& speaker, const std::string& id) {
        voice().strChar = speaker;
        voice().strID = id;
    }

    // Frames until the text has finished; the time it took.
    std::optional<int64_t> untilFinished(int limit = 900) {
        const int64_t start = harness.nowMs();
        for (int i = 0; i < limit && text().iStartAction == 1; ++i) frame();
        // A text still running after the last frame gives no time, which callers must check before
        // using the value.
        if (text().iStartAction == 1) return std::nullopt;
        return harness.nowMs() - start;
    }
};

TEST_F(Voices, AVoicedAutoTextWaitsUntilASecondAfterItsClipEnds) {
    openArchive({{"gf_12.mp3", encodeToneMp3({.seconds = 3})}});
    player().m_iVolumeGH = 0.6;
    speak("gf", "12");
    setUp("speed=\"0\" event=\"2\"", "#t=A;안녕");

    ASSERT_TRUE(voice().MyCh);
    EXPECT_TRUE(voice().MyCh->playing());
    EXPECT_DOUBLE_EQ(voice().MyCh->volume(), 0.6);
    EXPECT_EQ(voice().strChar, "") << "the line is used up";
    // The entry is the title in brackets and the text, then the voice file, the number of waits
    // and the scene, separated by "|".
    EXPECT_EQ(player().m_pLog.back(), "[A] 안녕|gf_12.mp3|1|play");

    const auto took = untilFinished();
    ASSERT_TRUE(took);
    // Three seconds of clip and one second after it; the 600 ms above that allow for the frames
    // around them.
    EXPECT_GE(*took, 3000 + 1000);
    EXPECT_LE(*took, 3000 + 1000 + 600);
    EXPECT_EQ(voice().strFile, "");
}

TEST_F(Voices, TheLineIsPlayedByGroupVolumeAndFastForward) {
    openArchive({{"gf_12.mp3", encodeToneMp3({.seconds = 0.2})}, {"y_928-1.mp3", encodeToneMp3({.seconds = 0.2})},
                 {"m_3.mp3", encodeToneMp3({.seconds = 0.2})}});
    // "gf" goes by the first volume, "y" and "m" by the second. A volume of 0 leaves the voice out
    // of the backlog too, while fast-forward only keeps it silent and still records it. The id
    // 9281 is looked up as 928-1.
    const struct {
        const char* speaker;
        const char* id;
        double gh, yu;
        bool skip;
        std::optional<double> plays;  // at this volume
        const char* entry;
    } cases[] = {
        {"gf", "12", 1, 1, false, 1.0, "말|gf_12.mp3|1|play"},
        {"gf", "12", 0, 1, false, std::nullopt, "말"},
        {"gf", "12", 1, 1, true, std::nullopt, "말|gf_12.mp3|1|play"},
        {"y", "9281", 1, 0.5, false, 0.5, "말|y_928-1.mp3|1|play"},
        {"m", "3", 1, 0, false, std::nullopt, "말"},
    };
    for (const auto& c : cases) {
        // Drops the clip of the case before, so that MyCh tells only about this one.
        utill().QV_Voice_Stop();
        player().m_iVolumeGH = c.gh;
        player().m_iVolumeYU = c.yu;
        player().m_bSkipMode = c.skip;
        speak(c.speaker, c.id);
        setUp("event=\"2\"", "말");
        EXPECT_EQ(player().m_pLog.back(), c.entry) << c.speaker << (c.skip ? " skip" : "");
        EXPECT_EQ(voice().MyCh != nullptr, c.plays.has_value()) << c.speaker;
        if (c.plays && voice().MyCh) {
            EXPECT_DOUBLE_EQ(voice().MyCh->volume(), *c.plays) << c.speaker;
        }
    }
}

TEST_F(Voices, AClipThatIsMissingOrDoesNotDecodeStaysNamedButTheAutoTextDoesNotWaitForIt) {
    // Id 7 is not in the archive; id 8 is, but its bytes are no MP3. Both have to end the same
    // way.
    openArchive({{"gf_12.mp3", encodeToneMp3({.seconds = 0.2})}, {"g_out_8.mp3", {'n', 'o', 't', ' ', 'm', 'p', '3'}}});
    for (const char* id : {"7", "8"}) {
        SCOPED_TRACE(id);
        speak("g_out", id);
        setUp("speed=\"0\" event=\"2\"", "말");
        EXPECT_EQ(player().m_pLog.back(), std::string("말|g_out_") + id + ".mp3|1|play");
        EXPECT_FALSE(voice().MyCh);
        // A clip that played would have emptied this.
        EXPECT_EQ(voice().strChar, "g_out") << "a later text of the page tries the line again";

        const auto took = untilFinished();
        ASSERT_TRUE(took);
        EXPECT_LE(*took, 300 + 2500 + 300 + 500) << "as after an unvoiced text";
        EXPECT_EQ(voice().strFile, "");
    }
}

TEST_F(Voices, GalleryVoicesPlayFromTheExtraArchiveAtFullVolume) {
    openArchive({{"g_ex_17.mp3", encodeToneMp3({.seconds = 0.5})}, {"y_ex_1.mp3", encodeToneMp3({.seconds = 0.5})}},
                true);
    // Neither volume may have an effect: both clips are expected at 1.0, even the y one whose
    // group is at 0.
    player().m_iVolumeGH = 0.3;
    player().m_iVolumeYU = 0;

    const struct {
        int id;
        const char* file;
        bool plays;
    } cases[] = {{17, "g_ex_17.mp3", true}, {18, "y_ex_1.mp3", true}, {19, "y_ex_2.mp3", false}};
    for (const auto& c : cases) {
        // Keeps the old channel alive after the slot lets go of it, so that its silence can be
        // checked.
        const std::shared_ptr<stage::Channel> before = voice().MyCh;
        utill().QV_Voice_Extra("", c.id);
        EXPECT_EQ(voice().strFile, c.file);
        if (before) {
            EXPECT_FALSE(before->playing()) << "the voice before is stopped";
        }
        ASSERT_EQ(voice().MyCh != nullptr, c.plays) << c.id;
        if (c.plays) {
            EXPECT_DOUBLE_EQ(voice().MyCh->volume(), 1.0);
        }
    }
    harness.advance(100);
    EXPECT_EQ(voice().strFile, "") << "a gallery voice that is not there ends at once";
}

TEST_F(Voices, WithoutAnArchiveOrOnceUsedUpTheTextIsUnvoiced) {
    speak("gf", "12");
    setUp("event=\"2\"", "하나");
    EXPECT_EQ(player().m_pLog.back(), "하나");
    // With no archive the line is not used up, so the next text can still speak it once one is
    // there.
    EXPECT_EQ(voice().strChar, "gf") << "still pending";

    openArchive({{"gf_12.mp3", encodeToneMp3({.seconds = 0.2})}});
    setUp("event=\"2\"", "둘");
    EXPECT_EQ(player().m_pLog.back(), "둘|gf_12.mp3|1|play");
    setUp("event=\"2\"", "셋");
    EXPECT_EQ(player().m_pLog.back(), "셋") << "the page's line was used by the text before";
}

TEST_F(Voices, StoppingSilencesTheClipWithoutItsEnd) {
    openArchive({{"gf_12.mp3", encodeToneMp3({.seconds = 0.5})}});
    speak("gf", "12");
    setUp("event=\"2\"", "말");
    const std::shared_ptr<stage::Channel> channel = voice().MyCh;
    ASSERT_TRUE(channel);
    // Far enough ahead to count as open-ended, so a voice end arriving by mistake would cut it to
    // 1000 ms and be noticed.
    text().iStopTime = player().m_dNowTime + 1000000;

    utill().QV_Voice_Stop();
    EXPECT_FALSE(channel->playing());
    EXPECT_FALSE(voice().MyCh);
    EXPECT_EQ(voice().strFile, "");
    // Longer than the half-second clip, so its natural end would have come by now.
    harness.advance(1000);
    EXPECT_GT(*text().iStopTime - player().m_dNowTime, 100000) << "no end shortened the wait";
}

TEST_F(Voices, TheVoicesEndShortensOnlyAnOpenEndedPause) {
    const struct {
        std::optional<int64_t> ahead;
        std::optional<int64_t> after;
    } cases[] = {{1000000, 1000}, {100001, 1000}, {100000, 100000}, {50000, 50000}, {std::nullopt, std::nullopt}};
    player().m_dNowTime = 7000;
    for (const auto& c : cases) {
        voice().strFile = "g_1.mp3";
        text().iStopTime.reset();
        if (c.ahead) text().iStopTime = 7000 + *c.ahead;
        utill().QV_Voice_End();
        EXPECT_EQ(voice().strFile, "");
        if (c.after) {
            EXPECT_EQ(text().iStopTime, 7000 + *c.after);
        } else {
            EXPECT_FALSE(text().iStopTime);
        }
    }
}

TEST_F(Voices, BacklogEntriesTakeTheSpeakerThreeLinesAndTheVoice) {
    player().m_strScene = "01_02";
    const struct {
        const char* head;
        const char* text;
        int waits;
        const char* file;
        const char* entry;
    } cases[] = {
        {"", "a", 1, "", "a"},
        {"민수", "안녕", 1, "", "[민수] 안녕"},
        {"", "\n\nc\nd\ne", 1, "", "c\nd\ne"},
        {"", "\n\n\n\n\n\n\nx", 1, "", "\nx"},
        {"", "a\n\n\n\nb", 1, "", "a\n\nb"},
        {"", "a\nb\nc\nd", 1, "", "a\nb\nc"},
        {"", "a\n\nb\n\nc\nd", 1, "", "a\nb\nc"},
        {"", "a\n", 1, "", "a"},
        {"", "", 1, "", ""},
        {"A", "x\ny", 3, "gf_12.mp3", "[A] x\ny|gf_12.mp3|3|01_02"},
    };
    for (const auto& c : cases) {
        // QV_Log_Add takes the file from the voice slot and not as an argument, so it has to be
        // set before the call.
        voice().strFile = c.file;
        const size_t before = player().m_pLog.size();
        utill().QV_Log_Add(c.head, c.text, c.waits);
        ASSERT_EQ(player().m_pLog.size(), before + 1);
        EXPECT_EQ(player().m_pLog.back(), c.entry) << c.text;
    }
}

}  // namespace
