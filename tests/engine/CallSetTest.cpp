// Call sets on a started player: the depths their pictures take above the scene's layers, starting
// and stopping pictures, music and sounds together, and the script's ways of starting them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmUtill.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Picture.h"

namespace {

// Scene "s" has two layers, so the call base is 13.
constexpr const char* kCallScript = R"(<qvscript><scene>
  <node name="intro"><inst><page id="0"><wait/></page></inst></node>
  <node name="s"><layer><layer name="bg" object="o_bg"/><layer name="a" object="o_a"/></layer>
    <inst><page id="0">PAGE</page></inst></node>
</scene>
<object><node name="o1"><frame load="o1.png"/></node><node name="o2"><frame load="o2.png"/></node></object>
<global><call>
  <node name="X"><image object="o1" x="10"/></node>
  <node name="Y"><image object="o2" calltime="0"/></node>
  <node name="N"><image object="o1" calltime="-1"/></node>
  <node name="M"><bgm object="m_call" time="500"/><sound object="s_call" count="2"/><other object="o2"/></node>
</call><if><node name="block" cond=""><call name="X"/></node></if></global></qvscript>)";

// Used as an index into m_pLayer. It depends on the number of layers in scene "s", so adding one
// to the script means changing this as well.
constexpr size_t kBase = 13;

// Starts the script above with one page filled in, and reads the outcome from the player's layer
// table and its two sound slots.
class CallSets : public SceneFixture {
protected:
    ZmPlayer& open(const std::string& page = R"(<delay mode="click"/>)") {
        std::string script = kCallScript;
        // Puts the page's instructions in place of the four letters PAGE, which occur once in the
        // script.
        script.replace(script.find("PAGE"), 4, page);
        ZmPlayer& p = startWith(script);
        for (const char* name : {"o1", "o2"}) {
            auto picture = stage::Picture::create(20, 10, 0xFFFFFFFF);
            EXPECT_TRUE(picture);
            auto bitmap = std::make_shared<stage::Bitmap>(std::make_shared<stage::Picture>(*picture));
            // The bitmap goes into the resources under the object's name, before the jump to "s",
            // so a call image finds its picture by that name once the page runs.
            bitmap->setName(name);
            p.m_pResource->addChild(bitmap);
        }
        jump("s", 0);
        return p;
    }
    ZmImageLayer* at(size_t depth) {
        auto& table = player().m_pLayer;
        // Gives null for a depth past the table's end, for an empty depth and for a record that is
        // not an image layer.
        return depth < table.size() ? dynamic_cast<ZmImageLayer*>(table[depth].get()) : nullptr;
    }
    // The objects of the call depths from the base up, "" for an empty one.
    std::vector<std::string> callObjects() {
        // Empty depths at the end are dropped, so the table's size does not matter to a
        // comparison, but a gap below a shown record stays in the list as "".
        std::vector<std::string> objects;
        auto& table = player().m_pLayer;
        for (size_t d = kBase; d < table.size(); ++d) objects.push_back(table[d] ? table[d]->strObject : "");
        while (!objects.empty() && objects.back().empty()) objects.pop_back();
        return objects;
    }
    ZmUtill& u() { return *player().m_pUtill; }
};

TEST_F(CallSets, PicturesTakeTheFirstCallDepthThatIsEmptyOrHoldsTheirObject) {
    open();
    u().QV_Call_Set("X");
    ZmImageLayer* first = at(kBase);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->strID, "__Call__13");
    EXPECT_EQ(first->ifo_Time, 1000) << "the default stay";
    EXPECT_EQ(first->ifo_ID, "fade");
    EXPECT_DOUBLE_EQ(first->MyImg->x(), 20) << "placed like an image instruction";

    u().QV_Call_Set("X");
    EXPECT_EQ(at(kBase), first) << "a shown call image is not restarted";
    u().QV_Call_Set("Y");
    EXPECT_EQ(callObjects(), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(at(kBase + 1)->ifo_Time, std::nullopt) << "calltime 0 stays until the call set stops";

    // Emptying depth 13 by hand leaves o2 at 14. The search starts at the base and meets the empty
    // depth before the one that already holds o2, so the picture is then shown twice.
    player().m_pLayer[kBase] = nullptr;
    u().QV_Call_Set("Y");
    EXPECT_EQ(callObjects(), (std::vector<std::string>{"o2", "o2"})) << "an empty lower depth shows it again";
    // An empty name and an unknown one must both leave the table as it is.
    u().QV_Call_Set("");
    u().QV_Call_Set("nobody");
    EXPECT_EQ(callObjects(), (std::vector<std::string>{"o2", "o2"}));
}

TEST_F(CallSets, NegativeCallTimeMakesTheShownPictureLeaveAndShowsNothingOtherwise) {
    open();
    // N names the same object as X. With nothing shown it must not create a record; after X it
    // finds the o1 at the base and ends that one's stay.
    u().QV_Call_Set("N");
    EXPECT_TRUE(callObjects().empty());
    u().QV_Call_Set("X");
    u().QV_Call_Set("N");
    ASSERT_TRUE(at(kBase));
    // Three kinds of stay are told apart: 0 means leave now, a positive number is a stay that runs
    // out, and no value means until the set is stopped.
    EXPECT_EQ(at(kBase)->ifo_Time, 0);
}

TEST_F(CallSets, StopLetsThePictureLeaveWhereverItStands) {
    open();
    u().QV_Call_Set("X");
    u().QV_Call_Set("Y");
    player().m_pLayer[kBase] = nullptr;  // the first picture has left by itself
    // Stopping looks for the set's object and does not end at the first empty depth, so o2 is
    // found at 14 although 13 is empty.
    u().QV_Call_Del("Y");
    ASSERT_TRUE(at(kBase + 1));
    EXPECT_EQ(at(kBase + 1)->ifo_Time, 0);

    ZmImageLayer& image = *at(kBase + 1);
    // Makes the entrance look finished: its start is moved back by one more than iActionTime. With
    // a stay of 0, a single render is then enough to switch the picture to "out".
    image.iStartAction = 0;
    image.iStartTime = player().m_dNowTime - image.iActionTime - 1;
    player().QV_Render_XML();
    EXPECT_EQ(image.strMode, "out") << "it leaves at once after its entrance";
}

TEST_F(CallSets, MusicAndSoundChangeWithTheSetAndReturnOnItsStop) {
    ZmPlayer& p = open();
    // These stand for what the page was playing; the set must remember them in strObjectPre to
    // bring them back.
    p.m_pBGM->strObject = "m_page";
    p.m_pFX->strObject = "s_page";
    u().QV_Call_Set("M");

    // Both are references to the live slots, so the checks after the stop read the changed values.
    const ZmSoundSlot& bgm = *p.m_pBGM;
    const ZmSoundSlot& fx = *p.m_pFX;
    EXPECT_EQ(bgm.strObjectPre, "m_page");
    EXPECT_EQ(bgm.strObject, "m_call");
    EXPECT_EQ(bgm.iActionTime, 500);
    EXPECT_EQ(bgm.iCount, 1000) << "a call set's own default";
    EXPECT_EQ(bgm.strEffect, "fade");
    EXPECT_EQ(bgm.iStartAction, 1);
    EXPECT_EQ(bgm.iStartTime, p.m_dNowTime);
    EXPECT_EQ(fx.strObject, "s_call");
    EXPECT_EQ(fx.iCount, 2);
    EXPECT_EQ(callObjects(), (std::vector<std::string>{"m_call", "s_call"})) << "other members are ignored";

    // The stop swaps each slot's object with the previous one, which makes the call's music the
    // one being replaced.
    u().QV_Call_Del("M");
    EXPECT_EQ(bgm.strObject, "m_page");
    EXPECT_EQ(bgm.strObjectPre, "m_call");
    EXPECT_EQ(bgm.strNode, "bgm");
    EXPECT_EQ(fx.strObject, "s_page");
    EXPECT_EQ(fx.strObjectPre, "s_call");
    EXPECT_EQ(callObjects(), (std::vector<std::string>{"m_page", "s_page"})) << "each record at one call depth";
}

TEST_F(CallSets, StopLeavesMusicAndSoundThatWereReplacedSince) {
    ZmPlayer& p = open();
    u().QV_Call_Set("M");
    // A stop may restore a slot only while it still holds the set's own object. No music ran
    // before M, so strObjectPre is empty here, and a swap would have shown up as "m_later" in it.
    p.m_pBGM->strObject = "m_later";
    p.m_pFX->strObject = "s_later";
    u().QV_Call_Del("M");
    EXPECT_EQ(p.m_pBGM->strObject, "m_later");
    EXPECT_EQ(p.m_pBGM->strObjectPre, "") << "untouched by the stop";
    EXPECT_EQ(p.m_pFX->strObject, "s_later");
}

TEST_F(CallSets, MembersAreReadInDocumentOrder) {
    open();
    // The index counts members of every kind together: bgm is 0, sound 1 and other 2. Index 3 is
    // past the end and gives an empty result, as an unknown set does.
    EXPECT_EQ(std::string(u().QV_Get_Call_Node("M", 0).nodes.front().name()), "bgm");
    EXPECT_EQ(std::string(u().QV_Get_Call_Node("M", 2).nodes.front().name()), "other");
    EXPECT_TRUE(u().QV_Get_Call_Node("M", 3).empty());
    EXPECT_TRUE(u().QV_Get_Call_Node("none", 0).empty());
}

struct Starter {
    const char* name;
    const char* page;  // the page's instructions
    const char* tags;  // run as a tag list after page entry
};

// CallSets already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class CallSetStarters : public CallSets, public ::testing::WithParamInterface<Starter> {};

TEST_P(CallSetStarters, StartAndStopTheSet) {
    open(GetParam().page);
    // The page's own instructions have to run first, because two of the three starters begin the
    // set from there and have an empty tag list.
    step();
    u().QV_ProcTag(GetParam().tags);
    ASSERT_TRUE(at(kBase)) << GetParam().name;
    EXPECT_EQ(at(kBase)->strObject, "o1");
    u().QV_ProcTag("#u.X;");
    EXPECT_EQ(at(kBase)->ifo_Time, 0);
}

INSTANTIATE_TEST_SUITE_P(Script, CallSetStarters,
                         ::testing::Values(Starter{"goto", R"(<goto scene=""><call name="X"/></goto>)", ""},
                                           Starter{"condition block", R"(<goto scene=""><if name="block"/></goto>)", ""},
                                           Starter{"tag", R"(<delay mode="click"/>)", "#l.X;"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may not contain spaces, so "condition block" becomes
                             // "conditionblock".
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
