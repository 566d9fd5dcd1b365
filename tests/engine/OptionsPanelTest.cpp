// The options panel: the stored settings applied at start-up, each control applied and stored at
// once, the volume slider's geometry and the two auto indicators kept in step.

#include <cmath>
#include <string>

#include "PanelFixture.h"
#include "file/ZmSoundSlot.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"
#include "stage/sys/Files.h"

namespace {

// Writes or reads the settings file in the save folder, starts the panels, clicks controls and
// compares the player, the clips and the file. storeSettings() has to run before startPanels() for
// its text to be applied. The text is 19 fields joined by bars, numbered from 0 as in
// getIniData().
class OptionsPanel : public PanelFixture {
protected:
    Path settingsFile() { return saveFolder() / "zelmor.ini"; }
    void storeSettings(const std::string& text) {
        std::filesystem::create_directories(settingsFile().parent_path());
        writeFile(settingsFile(), text);
    }
    std::string storedSettings() {
        const auto bytes = stage::files::readWhole(settingsFile());
        return bytes ? std::string(bytes->begin(), bytes->end()) : "";
    }
    stage::Clip& option(std::string_view name) { return *ui().menuChild("MyOption")->childAs<stage::Clip>(name); }
    int autoFrame() { return ui().menuChild("MySystem")->childAs<stage::Clip>("MyAuto")->currentFrame(); }
};

// With no settings file the defaults apply, and starting writes none. The speed indicator runs
// backwards: speed 1 shows frame 2, 0 shows frame 3 and 2 shows frame 1.
TEST_F(OptionsPanel, FreshInstallAppliesTheTableDefaults) {
    startPanels();
    EXPECT_EQ(player->m_iBody_Speed, 1);
    EXPECT_EQ(player->m_iBody_Event, 0);  // a stored 1 is auto off
    EXPECT_TRUE(player->m_bSkipRead);
    EXPECT_EQ(player->m_iVolumeB, 0.25);
    EXPECT_EQ(player->m_iVolumeF, 0.5);
    EXPECT_EQ(option("MySpeed").currentFrame(), 2);
    // A gauge stands at 160 + 400 * volume, so 0.25 gives 260 and 0.5 gives 360.
    EXPECT_EQ(option("MyBGage").x(), 260);
    EXPECT_EQ(option("MyFGage").x(), 360);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(OptionsPanel, StoredSettingsAreAppliedAtStart) {
    storeSettings("0|2|1|1|0.4|0.3|0.2|0.1|1|0.6|1|1|0|0|0|0|0|0|0");
    startPanels();
    EXPECT_EQ(player->m_iBody_Speed, 0);
    EXPECT_EQ(player->m_iBody_Event, 2);
    EXPECT_FALSE(player->m_bSkipRead);
    EXPECT_EQ(player->m_iVolumeB, 0.4);
    EXPECT_EQ(player->m_iVolumeF, 0.3);
    EXPECT_EQ(player->m_iVolumeGH, 0.2);
    EXPECT_EQ(player->m_iVolumeYU, 0.1);
    EXPECT_EQ(player->m_iVolumeEX1, 0.6);
    EXPECT_EQ(player->m_iFX, 1);
    EXPECT_EQ(player->m_iLOW, 1);
    EXPECT_EQ(option("MySpeed").currentFrame(), 3);
    EXPECT_EQ(option("MyEvent").currentFrame(), 2);
    EXPECT_EQ(autoFrame(), 2);
    EXPECT_EQ(option("MyResource").currentFrame(), 2);
    EXPECT_EQ(option("MyLow").currentFrame(), 2);
    EXPECT_EQ(option("MyBGage").x(), 320);
    // This gauge and the next both stand at 160 + 400 * 0.6 = 400, so they follow field 9; field 8
    // is 1 and would give 560.
    EXPECT_EQ(option("MyETGage").x(), 400);
    EXPECT_EQ(option("MyEX1Gage").x(), 400);
}

TEST_F(OptionsPanel, EachControlIsAppliedAndStoredAtOnce) {
    startPanels();
    click("MyOption.MySpeed1");
    EXPECT_EQ(player->m_iBody_Speed, 2);
    EXPECT_EQ(option("MySpeed").currentFrame(), 1);
    click("MyOption.MyEvent2");
    EXPECT_EQ(player->m_iBody_Event, 2);
    click("MyOption.MyResource2");
    EXPECT_EQ(player->m_iFX, 1);
    EXPECT_EQ(option("MyResource").currentFrame(), 2);
    click("MyOption.MySoundBtn", 350, 400);
    EXPECT_EQ(player->m_iVolumeF, 0.5);
    EXPECT_EQ(option("MyFGage").x(), 360);
    // The whole record is written, not just what was clicked: fields 0, 1, 5 and 10 belong to the
    // clicks, the others hold defaults.
    EXPECT_EQ(storedSettings(), "2|2|0|1|0.25|0.5|1|1|1|1|1|0|0|0|0|0|0|0|0");
}

TEST_F(OptionsPanel, AutoButtonsKeepBothIndicatorsInStep) {
    startPanels();
    // The system button toggles from the current mode, whichever control set it: after MyEvent2 it
    // goes to 0, and after MyEvent1, which leaves 0 as it is, it goes to 2.
    const struct {
        const char* control;
        double mode;
    } steps[] = {{"MySystem.MyAutoBtn", 2}, {"MySystem.MyAutoBtn", 0}, {"MyOption.MyEvent2", 2},
                 {"MySystem.MyAutoBtn", 0}, {"MyOption.MyEvent1", 0}, {"MySystem.MyAutoBtn", 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control);
        click(step.control);
        EXPECT_EQ(player->m_iBody_Event, step.mode);
        const int frame = step.mode == 2 ? 2 : 1;
        EXPECT_EQ(option("MyEvent").currentFrame(), frame);
        EXPECT_EQ(autoFrame(), frame);
        EXPECT_EQ(player->m_pSav->getIniData(1), step.mode);
    }
}

// The playing music takes a new music volume at once; the other rows wait for the next sound.
TEST_F(OptionsPanel, AMusicVolumeReachesThePlayingMusicAndIsStored) {
    startPanels();
    ZmSoundSlot& music = *player->m_pBGM;
    music.MySound = stage::Sound::fromBytes(*player->m_pAudio, tone());
    ASSERT_TRUE(music.MySound);
    // The channel is started by hand and put in the slot, so that there is playing music for a
    // volume change to reach.
    music.MyCh = music.MySound->play(1, player->m_iVolumeB);
    ASSERT_TRUE(music.MyCh);
    // The field is 4 + row. The first two taps lie in row 0 and move the channel; those in rows 1
    // and 3 store their field while the channel stays at 0.
    const struct {
        double x, y;
        int setting;
        double stored, channel;
    } taps[] = {{350, 300, 4, 0.5, 0.5}, {160, 332, 4, 0, 0}, {540, 400, 5, 1, 0}, {350, 600, 7, 0.5, 0}};
    for (const auto& tap : taps) {
        SCOPED_TRACE(std::to_string(tap.x) + "," + std::to_string(tap.y));
        click("MyOption.MySoundBtn", tap.x, tap.y);
        EXPECT_DOUBLE_EQ(music.MyCh->volume(), tap.channel);
        EXPECT_DOUBLE_EQ(player->m_pSav->getIniData(tap.setting), tap.stored);
    }
    EXPECT_EQ(storedSettings(), "1|1|0|1|0|1|1|0.5|1|1|0|0|0|0|0|0|0|0|0");
}

// The value is (x - 160) / 380 held between 0 and 1, the gauge 160 + 400 * value. The scales
// differ, so a click at 540 puts the gauge at 560.
TEST(VolumeSlider, ValueGaugeAndRowFromThePointer) {
    const struct {
        double x, value, gauge;
    } columns[] = {{100, 0, 160}, {159, 0, 160}, {160, 0, 160}, {350, 0.5, 360}, {540, 1, 560}, {550, 1, 560},
                   {560, 1, 560}, {900, 1, 560}};
    for (const auto& c : columns) {
        EXPECT_DOUBLE_EQ(ZmUI::volumeFromX(c.x), c.value) << c.x;
        EXPECT_EQ(ZmUI::gaugeX(ZmUI::volumeFromX(c.x)), c.gauge) << c.x;
    }
    // Rows 1, 2 and 3 begin at y 333, 457 and 592; the pairs stand on both sides of each border.
    const struct {
        double y;
        int row;
    } rows[] = {{0, 0}, {332, 0}, {333, 1}, {456, 1}, {457, 2}, {591, 2}, {592, 3}, {720, 3}};
    for (const auto& r : rows) EXPECT_EQ(ZmUI::volumeRowFromY(r.y), r.row) << r.y;
}

TEST_F(OptionsPanel, LowResolutionAsksOnlyForAChange) {
    startPanels();
    click("MyOption.MyLow1");
    EXPECT_EQ(ui().m_pExitMode, 0);
    ui().m_iEpID = 5;
    // Asking for the other resolution sets the exit mode and resets m_iEpID from 5 to 0, but
    // m_iLOW and the indicator keep the old state.
    click("MyOption.MyLow2");
    EXPECT_EQ(ui().m_pExitMode, 8);
    EXPECT_EQ(ui().m_iEpID, 0);
    EXPECT_EQ(player->m_iLOW, 0);
    EXPECT_EQ(option("MyLow").currentFrame(), 1);
}

}  // namespace
