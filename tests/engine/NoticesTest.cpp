// Notice strings: what each item records and plays, the one banner line per string, the banner's
// motion across its wait above the stage, and the senders that post into it.

#include <string>

#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "file/ZmUI.h"
#include "stage/display/TextField.h"
#include "stage/media/Channel.h"

namespace {

// The notice sound "think_boing", and scene "00_01" whose page 46 unlocks tip 1.
std::string script() {
    std::string pages;
    for (int i = 0; i < 46; ++i) pages += "<page id=\"" + std::to_string(i) + "\"><wait/></page>";
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>"
           "<node name=\"00_01\"><inst>" + pages + "</inst></node></scene><object>"
           "<node name=\"think_boing\"><frame load=\"boing.mp3\"/></node></object></qvscript>";
}

class Notices : public SceneFixture {
protected:
    void SetUp() override {
        startWith(script());
        writeFile(application() / "sound" / "boing.mp3", tone());
    }

    ZmUI& ui() { return *player().m_pUI; }
    SaveFile& sav() { return *player().m_pSav; }
    stage::Clip& banner() { return *ui().menuChild("MyNotice"); }
    std::string line() { return static_cast<stage::TextField*>(banner().child("MyText1"))->text(); }
    void setClock(int64_t ms) { static_cast<stage::VirtualClock&>(harness.app().clock()).set(ms); }
    // The banner's place at a time, as the main loop's step leaves it.
    double bannerAt(int64_t ms) {
        setClock(ms);
        ui().QV_Notice_Update();
        return banner().y();
    }
};

TEST_F(Notices, EachKindRecordsAndOnlyTheFirstNewTipOrSceneWritesTheBannerLine) {
    const struct {
        const char* notice;
        bool banner;
        const char* line;
    } cases[] = {
        {"#d=1;#s=3", true, "TIPS [ 001 ]"},
        {"#s=3", false, ""},  // already unlocked: counted again, no line
        {"#s=4;#s=5", true, "SCENE [ 4장 ]"},
        {"#s=6;;#s=7", true, "SCENE [ 6장 ]"},
        {"#e=1;#a=1", false, ""},
        {"#c=2;#x=8;#s=abc;#s=1.5;#s=-3;#d=7", false, ""},  // nothing, or no record to name
        {"#s=27", true, " + 추가이야기 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        banner().setVisible(false);
        ui().setNotice(c.notice);
        EXPECT_EQ(banner().visible(), c.banner);
        if (c.banner) {
            EXPECT_NE(line().find(c.line), std::string::npos) << line();
            EXPECT_EQ(banner().y(), -120);
            EXPECT_EQ(ui().m_iNoticeTime, harness.nowMs() + 1000);
        }
    }
    EXPECT_TRUE(sav().getInfoData(1));
    EXPECT_EQ(sav().getEpNumber(3), 2);
    EXPECT_TRUE(sav().getEpCheck(4) && sav().getEpCheck(5) && sav().getEpCheck(6));
    EXPECT_FALSE(sav().getEpCheck(7)) << "an empty item ends the string";
    EXPECT_EQ(sav().getEndNumber(1), 1);
    EXPECT_TRUE(sav().getArchData(1));
    EXPECT_FALSE(sav().getCGData(2));
    EXPECT_FALSE(sav().getEpCheck(1));
}

TEST_F(Notices, EffectItemsPlayOnTheirNoticeChannelsAtTheEffectVolume) {
    ZmSoundSlot& fx = *player().m_pFX;
    player().m_iVolumeF = 0.25;
    ui().setNotice("#ef1=boing");
    ASSERT_TRUE(fx.MyCh_C1) << "\"boing\" is read as the object think_boing";
    EXPECT_TRUE(fx.MyCh_C1->playing());
    EXPECT_EQ(fx.MyCh_C1->volume(), 0.25);
    ui().setNotice("#ef2=boing");  // no renaming on channel 2, and no object of that name
    EXPECT_FALSE(fx.MyCh_C2);
    ui().setNotice("#ef2=think_boing");
    ASSERT_TRUE(fx.MyCh_C2);
    const std::shared_ptr<stage::Channel> first = fx.MyCh_C1;
    ui().setNotice("#ef3=think_boing;#ef1=");
    EXPECT_FALSE(fx.MyCh_C3) << "channel 3 only stops";
    EXPECT_FALSE(first->playing());
    EXPECT_FALSE(fx.MyCh_C1);
    EXPECT_FALSE(banner().visible());
}

TEST_F(Notices, TheBannerWaitsASecondSlidesDownStaysThreeSecondsAndSlidesBackUp) {
    setClock(0);  // the banner's start lies ahead of the clock
    ui().setNotice("#d=1");
    const struct {
        int64_t at;
        double y;
        bool visible;
    } samples[] = {{0, -120, true},    {999, -120, true},  {1000, -120, true}, {1250, -60, true},
                   {1500, 0, true},    {4500, 0, true},    {4750, -60, true},  {5000, -120, true},
                   {5001, -120, false}};
    for (const auto& s : samples) {
        EXPECT_EQ(bannerAt(s.at), s.y) << s.at;
        EXPECT_EQ(banner().visible(), s.visible) << s.at;
    }
}

TEST_F(Notices, AStringWithinThreeSecondsRestartsTheBannerLaterOnesStartAfresh) {
    setClock(10000);
    ui().setNotice("#d=1");
    bannerAt(12500);
    ASSERT_EQ(banner().y(), 0);
    ui().setNotice("#ef3=x");  // 2500 ms after the posting: the same banner moves again
    EXPECT_EQ(banner().y(), -120);
    EXPECT_EQ(ui().m_iNoticeTime, 13500);
    EXPECT_EQ(line(), "TIPS [ 001 ]");
    // A new tip this soon adds no line either.
    setClock(14500);
    ui().setNotice("#s=2");
    EXPECT_EQ(line(), "TIPS [ 001 ]");
    EXPECT_TRUE(sav().getEpCheck(2));

    bannerAt(17500);
    ui().setNotice("#s=9");  // three seconds after the last posting: a line of its own
    EXPECT_EQ(line(), "SCENE [ 9장 ]");
    bannerAt(21500);
    ui().setNotice("#ef3=x");
    EXPECT_EQ(ui().m_iNoticeTime, 18500) << "no banner line, nothing restarts";
}

TEST_F(Notices, PageEntryPostsTheTipItsPageUnlocks) {
    jump("00_01", 45);
    EXPECT_EQ(player().m_iPage, 45);
    EXPECT_TRUE(sav().getInfoData(1));
    EXPECT_TRUE(banner().visible());
    EXPECT_EQ(line(), "TIPS [ 001 ]");
}

TEST_F(Notices, TapsGoThroughTheBannerToThePlayBar) {
    ui().m_pMenu->setVisible(true);
    ui().m_pMenu->child("MyMainBase")->setVisible(true);
    ui().setNotice("#d=1");
    banner().setY(0);
    harness.tap("ZelmorPlayer.ZmPlayer.MyMenu.MyMainBase.MyMainBtn");
    EXPECT_EQ(ui().m_pMenuEffect.strAction, "OpenMenu");
}

TEST_F(Notices, TheStoresNoticesReachTheMenuObject) {
    sav().m_fnNotice("#d=1;");
    EXPECT_TRUE(sav().getInfoData(1));
    EXPECT_TRUE(banner().visible());
}

}  // namespace
