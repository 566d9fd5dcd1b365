// Reserve timers on the frame clock, which the tests set frame by frame: arming, the period and its
// cadence, mode "one", the end time, leaving and coming back to the start page, stop and re-enable,
// page entry, the actions of a firing, and the images a scene start keeps.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VariablesFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"

namespace {

// Page ids and m_iPage count from 0, but a page in a timer's start, end or goto counts from 1:
// page="2" is index 1, the default of tick().
constexpr const char* kScenes = R"(
<node name="s"><inst><page id="0"/><page id="1"/><page id="2"/><page id="3"/></inst></node>
<node name="t"><inst><page id="0"/><page id="1"/></inst></node>)";

// Each counter has a function of the same name that adds 1 to it; f, c and t append their letter
// to $log, which so records the order of actions. The condition of cond is empty and counts as
// true.
constexpr const char* kVars = R"(<var>
 <node name="$loop" type="number" data="0"/><node name="$one" type="number" data="0"/>
 <node name="$end" type="number" data="0"/><node name="$far" type="number" data="0"/>
 <node name="$any" type="number" data="0"/><node name="$log" type="string" data=""/>
</var><func>
 <node name="loop" data="$loop+1"/><node name="one" data="$one+1"/><node name="end" data="$end+1"/>
 <node name="far" data="$far+1"/><node name="any" data="$any+1"/>
 <node name="f" data="$log+f"/><node name="c" data="$log+c"/><node name="t" data="$log+t"/>
</func><if><node name="cond" cond=""><func name="c"/></node></if>)";

// open() loads the timers with scene s current, and each tick() is one frame at a given time and
// page. A timer keeps its state as attributes of its own node in the script, which time() and
// ptime() read back.
class ReserveTimers : public VariablesFixture {
protected:
    void open(const std::string& reserves) {
        start(std::string(kVars) + "<reserve>" + reserves + "</reserve>", kScenes);
        player->m_strScene = player->m_strSceneNext = player->m_strSceneTmp = "s";
    }
    void tick(int64_t now, double page = 1) {
        player->m_dNowTime = now;
        player->m_iPage = page;
        utill.QV_Global_Reserve();
    }
    pugi::xml_node timer(const std::string& name) {
        return player->qvscript.child("qvscript").child("global").child("reserve").find_child_by_attribute(
            "node", "name", name.c_str());
    }
    // 0 means idle, -1 stopped, and any other number is the moment the running period counts from.
    // A node without the attribute gives an empty text.
    std::string time(const std::string& name) { return timer(name).attribute("time").value(); }
    std::string ptime(const std::string& name) { return timer(name).attribute("ptime").value(); }
};

// Start page 1 of "s" (page index 0 for the "one" timer's neighbours), period 2 s.
constexpr const char* kPeriodic = R"(
 <node name="loop"><start scene="s" page="2" time="2"/><func name="loop"/></node>
 <node name="one"><start scene="s" page="2" time="2" mode="one"/><func name="one"/></node>
 <node name="end"><start scene="s" page="2" time="2"/><end scene="s" page="2" time="5"/><func name="end"/></node>
 <node name="far"><start scene="s" page="2" time="2"/><end scene="s" page="3" time="5"/><func name="far"/></node>)";

TEST_F(ReserveTimers, PeriodsKeepTheirCadenceModeOneArmsAgainAndTheEndStopsOnItsFiring) {
    open(kPeriodic);
    // loop fires at 3001 but counts on from 3000, so 5001 is past its 2000 ms again. one goes idle
    // after firing and the next frame arms it: armed at 3017, it is 1984 ms on at 5001 and fires
    // at 5018, 2001 ms on. end counts its 5 s from the arming at 1000: at 7100 it is 6100 ms on,
    // fires a last time and stops.
    struct Frame {
        int64_t now;
        double loop, one, end;
    };
    // Armed at 1000; a firing needs the period to be strictly past.
    const std::vector<Frame> frames = {{1000, 0, 0, 0}, {3000, 0, 0, 0}, {3001, 1, 1, 1}, {3017, 1, 1, 1},
                                       {5001, 2, 1, 2}, {5018, 2, 2, 2}, {7100, 3, 2, 3}, {9001, 4, 2, 3},
                                       {11001, 5, 3, 3}};
    for (const Frame& f : frames) {
        tick(f.now);
        EXPECT_EQ(number("$loop"), f.loop) << "at " << f.now;
        EXPECT_EQ(number("$one"), f.one) << "at " << f.now;
        EXPECT_EQ(number("$end"), f.end) << "at " << f.now;
        // The end of far names page index 2, which no frame here visits, so it keeps pace with
        // loop.
        EXPECT_EQ(number("$far"), f.loop) << "an end on another page never stops it; at " << f.now;
    }
    EXPECT_EQ(time("loop"), "11000") << "7100 fired as 7000";
    EXPECT_EQ(time("end"), "-1");
}

TEST_F(ReserveTimers, LeavingTheStartPageMakesItIdleAndComingBackArmsItAfresh) {
    open(kPeriodic);
    tick(1000);
    tick(2000, 2);
    EXPECT_EQ(time("loop"), "0");
    EXPECT_EQ(ptime("loop"), "0");
    // This arms the timer at 2500. Counted from the old 1000 it would fire at 4000; counted from
    // 2500 it first does so at 4501.
    tick(2500);
    tick(4000);
    EXPECT_EQ(number("$loop"), 0) << "the period counts from the new arming";
    tick(4501);
    EXPECT_EQ(number("$loop"), 1);
}

TEST_F(ReserveTimers, StopHoldsUntilReEnabledAndReEnablingAnArmedTimerChangesNothing) {
    open(std::string(kPeriodic) + R"(<node name="off" time="-1"><start scene="s" page="2" time="0"/><func name="any"/></node>)");
    tick(1000);
    utill.QV_ProcTag("#ra.loop;");
    EXPECT_EQ(time("loop"), "1000");
    utill.QV_ProcTag("#rd.loop;");
    // A running timer would fire here and be set to 0 by the visit to page index 2; a stopped one
    // keeps its -1 through both.
    tick(4000);
    tick(5000, 2);
    tick(6000);
    EXPECT_EQ(time("loop"), "-1") << "stopped through page changes";
    EXPECT_EQ(number("$loop"), 0);
    EXPECT_EQ(number("$any"), 0) << "a script may ship a timer stopped";

    utill.QV_ProcTag("#ra.loop;#ra.off;");
    EXPECT_EQ(time("loop"), "0");
    // Enabling only made the timers idle, and this frame arms them. At 9001 loop is 2001 ms on,
    // and off, with period 0, fires on its first frame after arming.
    tick(7000);
    EXPECT_EQ(number("$any"), 0) << "armed, not fired";
    tick(9001);
    EXPECT_EQ(number("$loop"), 1);
    EXPECT_EQ(number("$any"), 1);
}

TEST_F(ReserveTimers, WithoutStartEveryPageIsItsStartPageAndItsIndexThePeriod) {
    open(R"(<node name="any"><func name="any"/></node>)");
    // Index 3 makes the period 3 s: 4000 is exactly on it and does not fire, 4001 does. The three
    // frames on index 0 then fire once each, so 1 + 3 = 4.
    tick(1000, 3);
    tick(4000, 3);
    EXPECT_EQ(number("$any"), 0);
    tick(4001, 3);
    EXPECT_EQ(number("$any"), 1);
    tick(5000, 0);
    tick(5001, 0);
    tick(5002, 0);
    EXPECT_EQ(number("$any"), 4) << "still on its start page, now with period 0: every frame";
}

TEST_F(ReserveTimers, StartPageThatIsNotANumberNeverArms) {
    open(R"(<node name="x"><start scene="s" page="x" time="1"/><func name="any"/></node>)");
    for (int64_t now : {1000, 3000, 9000}) tick(now);
    EXPECT_EQ(time("x"), "");
    EXPECT_EQ(number("$any"), 0);
}

TEST_F(ReserveTimers, PageEntryCountsTheEndFromTheLastArmingOrFiring) {
    open(R"(<node name="idle"><start page="9"/></node><node name="armed" time="1234" ptime="5"/>
            <node name="stopped" time="-1" ptime="7"/>)");
    // Page entry copies time into ptime, even the -1 of a stopped timer; a node that has no time
    // yet gets 0 in both.
    utill.QV_Reset_Page_Reserve();
    EXPECT_EQ(time("idle"), "0");
    EXPECT_EQ(ptime("idle"), "0");
    EXPECT_EQ(ptime("armed"), "1234");
    EXPECT_EQ(time("armed"), "1234");
    EXPECT_EQ(ptime("stopped"), "-1");
}

TEST_F(ReserveTimers, FiringRunsItsActionsInOrderAndWritesOnlyItsOwnNode) {
    open(R"(<node name="all"><start scene="s" page="2" time="1"/><goto scene="t" page="2"/><func name="f"/>
            <if name="cond"/><tag data="#f.t;"/></node>)");
    // Strips the timer state from a copy, so the live timers are untouched and any other change to
    // the script shows in the text.
    auto withoutState = [this] {
        pugi::xml_document copy;
        copy.reset(player->qvscript);
        for (auto node : copy.child("qvscript").child("global").child("reserve").children("node")) {
            node.remove_attribute("time");
            node.remove_attribute("ptime");
        }
        std::ostringstream out;
        copy.save(out);
        return out.str();
    };
    const std::string before = withoutState();
    tick(1000);
    tick(2001);
    EXPECT_EQ(text("$log"), "fct");
    EXPECT_EQ(player->m_strScene, "") << "the jump protocol";
    EXPECT_EQ(player->m_strSceneNext, "t");
    EXPECT_EQ(player->m_iPageNext, 1);
    // $log has changed and the script has not, so the values of variables are held outside the
    // document.
    EXPECT_EQ(withoutState(), before);
}

TEST_F(ReserveTimers, ScriptWithoutReservesTicksNothing) {
    start(kVars, kScenes);
    player->m_strScene = "s";
    const std::string before = [this] {
        std::ostringstream out;
        player->qvscript.save(out);
        return out.str();
    }();
    // A frame, a page entry and a call with an unknown name must not create a reserve node; time
    // and ptime are compared here too.
    tick(1000);
    utill.QV_Reset_Page_Reserve();
    utill.QV_Set_Reserve("x");
    utill.QV_Unset_Reserve("x");
    std::ostringstream after;
    player->qvscript.save(after);
    EXPECT_EQ(after.str(), before);
}

class KeptImages : public VariablesFixture {};

// On the start page only a fade-out counts; on later pages the first fade of either kind decides,
// out keeping the image and in dropping it. So inThenOut is kept: its fade-in on index 2 is passed
// over and the fade-out on 3 decides. The fade-out of early lies before the start page, and its
// later fade-in drops it. An image with no counting fade, such as hereIn, is not kept.
TEST_F(KeptImages, TheEarliestCountingInstructionFromTheStartPageOnDecides) {
    start("", R"(<node name="s"><inst>
      <page id="0"><image name="early" fadeout="fade"/></page>
      <page id="1"/>
      <page id="2"><image name="here" fadeout="fade"/><image name="hereIn" fadein="fade"/>
                   <image name="inThenOut" fadein="fade"/></page>
      <page id="3"><image name="later" fadeout="fade"/><image name="laterIn" fadein="fade"/>
                   <image name="inThenOut" fadeout="fade"/><image name="inFirst" fadein="fade"/></page>
      <page id="4"><image name="inFirst" fadeout="fade"/><image name="early" fadein="fade"/></page>
    </inst></node>)");
    for (auto page : player->qvscript.child("qvscript").child("scene").child("node").child("inst").children("page"))
        for (auto image : page.children("image")) player->m_pList_Image.push_back(image);

    const std::vector<std::pair<std::string, bool>> cases = {
        {"early", false}, {"here", true},     {"hereIn", false},  {"inThenOut", true},
        {"later", true},  {"laterIn", false}, {"inFirst", false}, {"other", false}};
    player->m_pLayer.resize(10 + cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        auto image = std::make_shared<ZmImageLayer>();
        image->strID = cases[i].first;
        // Set beforehand, so a false result proves that the call clears the flag.
        image->bReserve = true;
        player->m_pLayer[10 + i] = image;
    }
    utill.QV_Render_Reserve(2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(dynamic_cast<ZmImageLayer&>(*player->m_pLayer[10 + i]).bReserve, cases[i].second) << cases[i].first;
}

}  // namespace
