// Music and effect sounds on the virtual audio backend: the bgm and sound instructions set up by the
// executor, carried out by the renderer, the music's load pause, fades, loop counts and repeats,
// the effect-sound rename table and the refusal of file names that are not one plain name.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "SceneFixture.h"
#include "file/Croud.h"
#include "file/UnlockTables.h"
#include "file/ZmSoundSlot.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"
#include "stage/sys/Files.h"
#include "support/TempFolder.h"

namespace {

// Length of one play in milliseconds, for the effect tone and, by default, for the music too.
// Tests count plays by waiting multiples of it, usually with 50 ms to spare so that a check does
// not fall on the boundary between two plays.
constexpr int64_t kToneMs = 200;  // SceneFixture::tone()

// A scene "s" whose page 0 holds the given instructions and then waits for a tap, over layers
// m1, m2 (music), s1 (effect) and bad (an object whose file name is given).
std::string script(const std::string& page0, const std::string& page1 = "",
                   const std::string& badFile = "../x.mp3") {
    // The intro node only waits, so nothing sounds until a test jumps to "s". Page texts and
    // badFile go into the XML as they are, without escaping, so they must already be valid there.
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>"
           "<node name=\"s\"><layer><layer name=\"m1\" object=\"obj_a\"/><layer name=\"m2\" object=\"obj_b\"/>"
           "<layer name=\"s1\" object=\"obj_fx\"/><layer name=\"bad\" object=\"obj_bad\"/></layer>"
           "<inst><page id=\"0\">" +
           page0 + "<delay mode=\"click\"/></page><page id=\"1\">" + page1 +
           "</page></inst></node></scene><object>"
           "<node name=\"obj_a\"><frame load=\"a.mp3\"/></node>"
           "<node name=\"obj_b\"><frame load=\"b.mp3\"/></node>"
           "<node name=\"obj_fx\"><frame load=\"1개그퍽.mp3\"/></node>"
           "<node name=\"obj_bad\"><frame load=\"" +
           badFile + "\"/></node></object></qvscript>";
}

class MusicAndSounds : public SceneFixture {
protected:
    // Starts a player on the script and lays out its sound files; a test may call it again for a
    // fresh player. The objects name a.mp3 and b.mp3, but music is read from the media folder as
    // a.kqm and b.kqm. The effect is stored as fx000.mp3, the name the rename table gives for
    // 1개그퍽.mp3.
    ZmPlayer& play(const std::string& xml, double musicSeconds = kToneMs / 1000.0) {
        ZmPlayer& p = startWith(xml);
        const std::vector<uint8_t> music = encodeToneMp3({.seconds = musicSeconds});
        writeFile(mediaFolder() / "a.kqm", music);
        writeFile(mediaFolder() / "b.kqm", music);
        writeFile(application() / "sound" / "fx000.mp3", tone());
        return p;
    }
    // Page 0 of the scene, then the renderer.
    void enter() {
        jump("s", 0);
        player().QV_Render_XML();
    }
    // One frame of the scene work, then the renderer.
    void frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            player().QV_Render_XML();
        }
    }
    // Frames until the clock has moved on by at least ms.
    void frameFor(int64_t ms) {
        const int64_t until = harness.nowMs() + ms;
        while (harness.nowMs() < until) frame();
    }
    bool sawTrace(const std::string& part) const {
        return std::any_of(traces.begin(), traces.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    ZmSoundSlot& bgm() { return *player().m_pBGM; }
    ZmSoundSlot& fx() { return *player().m_pFX; }
};

TEST_F(MusicAndSounds, FirstMusicStartsAtOnceAtMusicVolumeAndThePlayerPausesUntilItHasLoaded) {
    play(script("<bgm name=\"m1\"/><sound name=\"s1\"/>"));
    enter();
    ASSERT_TRUE(bgm().MyCh) << "no old music, so no fade";
    EXPECT_TRUE(bgm().MyCh->playing());
    EXPECT_DOUBLE_EQ(bgm().MyCh->volume(), player().m_iVolumeB);
    // The music slot is also entry 9 of the layer list, as the effect slot is entry 8, and both
    // names share one object.
    EXPECT_EQ(player().m_pLayer.at(9), player().m_pBGM);
    EXPECT_TRUE(player().m_bBgmLoad) << "the main loop pauses while the music loads";
    EXPECT_EQ(fx().strObject, "") << "the page waits for the music change";

    frame();
    EXPECT_FALSE(player().m_bBgmLoad) << "the load event ends the pause";
    EXPECT_EQ(bgm().iStartAction, 0);
    frame();
    EXPECT_EQ(fx().strObject, "obj_fx") << "the page goes on";
}

TEST_F(MusicAndSounds, MusicPlaysOnceThenCountMoreTimes) {
    // For music, count adds to the first play: count 3 gives four plays, about 800 ms. The checks
    // fall at about 250 ms in the second play, 650 ms in the fourth and 1050 ms after the end.
    play(script("<bgm name=\"m1\" count=\"3\"/>"));
    enter();
    const auto first = bgm().MyCh;
    frameFor(kToneMs + 50);
    ASSERT_TRUE(bgm().MyCh);
    EXPECT_NE(bgm().MyCh, first) << "the end of the first play starts the repeats";
    EXPECT_TRUE(bgm().MyCh->playing());
    EXPECT_DOUBLE_EQ(bgm().MyCh->volume(), player().m_iVolumeB);
    frameFor(2 * kToneMs);
    EXPECT_TRUE(bgm().MyCh->playing()) << "three repeats last three tones";
    frameFor(2 * kToneMs);
    EXPECT_FALSE(bgm().MyCh->playing()) << "four plays in all, then the music ends for good";
}

TEST_F(MusicAndSounds, EndingThemeIsNotRepeated) {
    play(script("<bgm name=\"m1\"/>"));
    // The table lists the name used in the script, a.mp3, not the a.kqm on disk, and a match in
    // any row counts, here the second. The same channel, stopped, shows that no repeat was
    // started.
    writeFile(application() / "res" / "tables" / "endingmusic.txt", "x.mp3\na.mp3\n");
    enter();
    const auto first = bgm().MyCh;
    frameFor(kToneMs + 50);
    EXPECT_EQ(bgm().MyCh, first);
    EXPECT_FALSE(bgm().MyCh->playing());
}

TEST_F(MusicAndSounds, MusicChangeFadesTheOldMusicOutLinearlyThenStartsTheNew) {
    // Three seconds of music outlast the one-second fade, so the old channel can stop only because
    // the fade ended, not because its music ran out.
    play(script("<bgm name=\"m1\"/><bgm name=\"m2\" time=\"1000\"/>"), 3);
    enter();
    frame(2);
    // During the fade the slot already names the new object while MyCh still holds the old
    // channel. Code that reads the slot must not take the two as a pair.
    ASSERT_EQ(bgm().strObject, "obj_b");
    ASSERT_EQ(bgm().iStartAction, 1);
    const auto old = bgm().MyCh;
    ASSERT_TRUE(old);
    for (int64_t ms : {250, 250, 400}) {
        frameFor(ms);
        // The fade moves in whole percent of its time, measured on the player's frame clock. At
        // 256 of 1000 ms that is 25 percent, so the volume is 0.75 of the music volume.
        const double percent = std::floor(static_cast<double>(player().m_dNowTime - bgm().iStartTime) * 100 / 1000);
        // The three waits add up to at least 900 ms; this check makes sure that frame overshoot
        // has not carried the last sample past the end of the fade.
        ASSERT_LT(percent, 100);
        EXPECT_DOUBLE_EQ(old->volume(), (100 - percent) / 100 * player().m_iVolumeB);
        EXPECT_TRUE(old->playing());
        EXPECT_EQ(bgm().MyCh, old) << "the new music waits for the fade";
    }
    frameFor(150);
    EXPECT_FALSE(old->playing());
    ASSERT_TRUE(bgm().MyCh);
    EXPECT_NE(bgm().MyCh, old);
    EXPECT_DOUBLE_EQ(bgm().MyCh->volume(), player().m_iVolumeB) << "no fade-in";
    EXPECT_EQ(bgm().iStartAction, 0);
}

TEST_F(MusicAndSounds, MusicOfTheSameObjectOrCountZeroStartsNothing) {
    struct Case {
        std::string second;
        bool oldKeepsPlaying;
    };
    const std::vector<Case> cases = {
        {"<bgm name=\"m1\"/>", true},             // the same music goes on
        {"<bgm name=\"m1\" count=\"0\"/>", true},  // count 0 on the same music does nothing
        {"<bgm name=\"m2\" count=\"0\"/>", false}, // count 0 on other music stops at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // A count of 100 keeps the first music going through the whole test, so a stopped channel
        // can only come from the second instruction.
        play(script("<bgm name=\"m1\" count=\"100\"/>" + c.second));
        enter();
        const auto old = bgm().MyCh;
        ASSERT_TRUE(old);
        frame();
        EXPECT_EQ(bgm().strObject, c.oldKeepsPlaying ? "obj_a" : "");
        EXPECT_EQ(bgm().iStartAction, 0) << "no fade";
        EXPECT_EQ(old->playing(), c.oldKeepsPlaying);
        EXPECT_TRUE(!bgm().MyCh || bgm().MyCh == old) << "nothing new starts";
    }
}

TEST_F(MusicAndSounds, SoundPlaysCountTimesThroughTheRenameTableAndANamelessSoundStopsIt) {
    play(script("<sound name=\"s1\" count=\"3\"/>", "<sound/>"));
    enter();
    ASSERT_TRUE(fx().MyCh) << "1개그퍽.mp3 is read as sound/fx000.mp3";
    EXPECT_EQ(player().m_pLayer.at(8), player().m_pFX);
    EXPECT_DOUBLE_EQ(fx().MyCh->volume(), player().m_iVolumeF);
    EXPECT_FALSE(player().m_bBgmLoad) << "effects never pause the player";
    // For effects count is the total, unlike music: three plays last about 600 ms. The effect is
    // in its third play at about 450 ms and silent at about 650 ms.
    frameFor(2 * kToneMs + 50);
    EXPECT_TRUE(fx().MyCh->playing()) << "three plays";
    frameFor(kToneMs);
    EXPECT_FALSE(fx().MyCh->playing());

    play(script("<sound name=\"s1\" count=\"3\"/>", "<sound/>"));
    enter();
    const auto effect = fx().MyCh;
    ASSERT_TRUE(effect);
    // The jump comes while the effect has most of its three plays left, so its silence is the work
    // of the nameless sound on page 1.
    jump("s", 1);
    player().QV_Render_XML();
    EXPECT_FALSE(effect->playing());
    EXPECT_EQ(fx().strObject, "");
}

TEST_F(MusicAndSounds, SoundNamingTheObjectOfTheSoundBeforeDoesNotPlayAgain) {
    play(script("<sound name=\"s1\"/>", "<sound name=\"s1\"/>"));
    enter();
    const auto first = fx().MyCh;
    ASSERT_TRUE(first);
    // The first sound has ended by the time page 1 names it again. The comparison is by object
    // name alone, so a finished sound is not restarted either; the slot keeps its old, silent
    // channel.
    frameFor(kToneMs + 50);
    jump("s", 1);
    player().QV_Render_XML();
    EXPECT_EQ(fx().MyCh, first);
    EXPECT_FALSE(first->playing());
}

TEST_F(MusicAndSounds, FileNameThatIsNotOnePlainNameIsRefusedWithATraceLine) {
    // The names cover a parent folder, a subfolder with either kind of slash, and a bare "..".
    // Each goes through both the effect path and the music path.
    for (const std::string bad : {"../x.mp3", "sub/x.mp3", "sub\\x.mp3", ".."}) {
        SCOPED_TRACE(bad);
        play(script("<sound name=\"bad\"/><bgm name=\"bad\"/>", "", bad));
        // Dropping the lines of the start and of earlier rounds means that a match found below was
        // written for this name.
        traces.clear();
        enter();
        EXPECT_FALSE(fx().MyCh);
        EXPECT_FALSE(bgm().MyCh);
        EXPECT_FALSE(player().m_bBgmLoad) << "a refused music does not pause the player";
        EXPECT_TRUE(sawTrace("\"" + bad + "\"")) << "no trace line names it";
    }
}

TEST_F(MusicAndSounds, MusicIsReadFromItsMediaFileAfterTheFileIsMadePlain) {
    // The length equals the default of play(), 0.2 seconds, so these bytes are the same as those
    // play() writes to a.kqm and b.kqm. Both the sizes in the list and the comparisons below
    // depend on that.
    const std::vector<uint8_t> music = encodeToneMp3({.seconds = 0.2});
    const std::string list = std::string("<resource check=\"ok\" ver=\"1\" path720=\"") + Croud::kFolderToken +
                             "\"><file res=\"720\"><file name=\"a.kqm\" size=\"" + std::to_string(music.size()) +
                             "\"/><file name=\"b.kqm\" size=\"" + std::to_string(music.size()) +
                             "\"/></file></resource>";
    // The cached list must be on disk before play() starts the player, because the installer reads
    // it in the frames that follow. Until its entries are there, the test cannot switch files.
    writeFile(harness.app().folders().storage / "quorvel" / "r81" / "bgm" / "resource.xml", list);
    play(script("<bgm name=\"m1\"/>"));
    for (int i = 0; i < 10 && player().m_pCroud->entries().empty(); ++i) harness.runFrames(1);
    ASSERT_FALSE(player().m_pCroud->entries().empty()) << "the installer never read the cached list";
    // Asking for b.kqm leaves a.kqm scrambled. Playing a.kqm then has to turn it back into plain
    // bytes before reading it, while b.kqm ends up scrambled.
    ASSERT_TRUE(player().m_pCroud->setFileCover(player().m_pSDPath + "b.kqm"));
    ASSERT_NE(stage::files::readWhole(mediaFolder() / "a.kqm"), music) << "a.kqm was not scrambled";

    enter();
    EXPECT_EQ(stage::files::readWhole(mediaFolder() / "a.kqm"), music);
    EXPECT_NE(stage::files::readWhole(mediaFolder() / "b.kqm"), music);
    ASSERT_TRUE(bgm().MyCh) << "the scrambled bytes were read";
    EXPECT_TRUE(bgm().MyCh->playing());
}

TEST_F(MusicAndSounds, MusicThatCannotBeReadEndsThePauseAndPlaysNothing) {
    play(script("<bgm name=\"m1\"/>"));
    // The file is removed after play(), which would otherwise write it again, and before enter()
    // tries to load it.
    std::filesystem::remove(mediaFolder() / "a.kqm");
    enter();
    // A failed load is noticed a frame later, just as a finished one is. If failure did not end
    // the pause as well, the main loop would stay stopped.
    EXPECT_TRUE(player().m_bBgmLoad);
    EXPECT_FALSE(bgm().MyCh);
    frame();
    EXPECT_FALSE(player().m_bBgmLoad);
    EXPECT_TRUE(sawTrace("a.kqm"));
}

TEST_F(MusicAndSounds, CharacterChannelAndClickSoundsAreReadUnderTheirOwnNames) {
    play(script(""));
    // The effect now exists only under its script name. A lookup through the rename table would
    // ask for the removed fx000.mp3 and give nothing playable.
    writeFile(application() / "sound" / "1개그퍽.mp3", tone());
    std::filesystem::remove(application() / "sound" / "fx000.mp3");
    ZmUtill& utill = *player().m_pUtill;
    struct Case {
        std::string channel;
        // Pointer to the slot's field that the channel fills, so one loop body can check all
        // three.
        std::shared_ptr<stage::Sound> ZmSoundSlot::*sound;
    };
    for (const Case& c : std::vector<Case>{{"#ef1", &ZmSoundSlot::MyFX_C1},
                                           {"#ef2", &ZmSoundSlot::MyFX_C2},
                                           {"#ef3", &ZmSoundSlot::MyFX_C3}}) {
        SCOPED_TRACE(c.channel);
        utill.QV_Attach_FXCh(fx(), c.channel, "obj_fx");
        ASSERT_TRUE(fx().*c.sound);
        EXPECT_TRUE((fx().*c.sound)->playable()) << "no renaming: sound/1개그퍽.mp3";
        // The second attach follows a successful one on the same channel, so it also shows that
        // the earlier sound is cleared and not left in place.
        utill.QV_Attach_FXCh(fx(), c.channel, "no_such_object");
        EXPECT_FALSE(fx().*c.sound) << "an object without a file leaves the channel without a sound";
    }
    ZmSoundSlot& click = *player().m_pFXUI;
    utill.QV_Attach_FXUI(click, "obj_fx");
    ASSERT_TRUE(click.MyFX);
    EXPECT_TRUE(click.MyFX->playable());
}

class RenameTable : public PlayerFixture {};

TEST_F(RenameTable, ScriptNamesMapToNumberedEffectFilesAndOtherNamesStay) {
    struct Case {
        std::string script;
        std::string file;
    };
    // The number is the row of the name in the table, counted from 0. Matching is exact and
    // case-sensitive, so .MP3 stays as it is, as do unknown names, names already numbered and the
    // empty name.
    const std::vector<Case> cases = {
        {"1개그퍽.mp3", "fx000.mp3"}, {"1휙.mp3", "fx001.mp3"},       {"1종소리2.mp3", "fx009.mp3"},
        {"2비옴.mp3", "fx100.mp3"},   {"5전기3.mp3", "fx189.mp3"},    {"se_bell.mp3", "se_bell.mp3"},
        {"fx000.mp3", "fx000.mp3"},   {"1개그퍽.MP3", "1개그퍽.MP3"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utill.QV_FX_Name(c.script), c.file) << c.script;
}

TEST_F(RenameTable, ShippedFileHoldsTheCompiledInRows) {
    const auto bytes = stage::files::readWhole(ZELMOR_SOURCE_DIR "/res/tables/fx.txt");
    ASSERT_TRUE(bytes);
    const std::vector<std::string> rows = UnlockTables::parse(std::string(bytes->begin(), bytes->end()));
    // Rows 0 to 189 stand for fx000.mp3 to fx189.mp3, so the row count fixes the highest number.
    ASSERT_EQ(rows.size(), 190u);
    std::set<std::string> keys;
    for (size_t k = 0; k < rows.size(); ++k) {
        // A blank row holds its number without giving it a name. It must stay in the file, since
        // removing it would shift every later name to a different effect.
        if (rows[k].empty()) continue;
        // A name found twice would stand for two numbers, while a lookup can return only one.
        EXPECT_TRUE(keys.insert(rows[k]).second) << "twice: " << rows[k];
        EXPECT_FALSE(rows[k].starts_with("fx")) << rows[k];
        EXPECT_TRUE(rows[k].ends_with(".mp3")) << rows[k];
        char name[32];
        // The row number is padded to three digits, so row 9 becomes fx009.mp3.
        std::snprintf(name, sizeof name, "fx%03zu.mp3", k);
        EXPECT_EQ(utill.QV_FX_Name(rows[k]), name) << "the compiled-in row differs: " << rows[k];
    }
    EXPECT_EQ(rows[0], "1개그퍽.mp3");
    EXPECT_EQ(rows[100], "2비옴.mp3");
    EXPECT_EQ(rows[189], "5전기3.mp3");
}

TEST_F(RenameTable, GameFileReplacesTheTable) {
    TempFolder app;
    std::filesystem::create_directories(app.path() / "res" / "tables");
    // The blank first row takes number 0, so boom.mp3 in row 1 becomes fx001.mp3, and the carriage
    // returns must not end up in the names.
    std::ofstream(app.path() / "res" / "tables" / "fx.txt") << "\r\nboom.mp3\r\n";
    player->m_pFolders.application = app.path();
    EXPECT_EQ(utill.QV_FX_Name("boom.mp3"), "fx001.mp3");
    // The game's file replaces the built-in rows as a whole and is not merged with them, so a name
    // known only to the built-in table now comes back unchanged.
    EXPECT_EQ(utill.QV_FX_Name("1개그퍽.mp3"), "1개그퍽.mp3");
}

}  // namespace
