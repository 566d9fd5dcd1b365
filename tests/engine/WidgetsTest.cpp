// Input boxes, output panels, countdowns and script buttons on a started player: the widget parts
// and their layout, typed text kept literal, the gesture tags, the action sequence and the page
// they hold, driven through the stage's pointer and text input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ImageFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/display/Bitmap.h"
#include "stage/display/Button.h"
#include "stage/picture/Picture.h"

namespace {

// Each layer name is bound to an object id. The object nodes come test by test through open(), so
// a test that issues "in" passes a node named o_in.
constexpr const char* kLayers = R"(<layer>
    <layer name="in" object="o_in"/><layer name="out" object="o_out"/><layer name="tm" object="o_tm"/>
    <layer name="b" object="o_b"/><layer name="b2" object="o_b2"/>
  </layer>)";

// The variables the tests read back. $o_tm starts at -1, a figure the expected countdowns never
// contain, so a mirrored value can be told from an untouched one. The count function adds one to
// $runs, which makes $runs the tally of how often an action ran. $gone is not declared here, and
// the output panel test depends on that.
constexpr const char* kGlobal = R"(<global><var>
    <node name="$n" type="string" data=""/><node name="$k" type="number" data="0"/>
    <node name="$a" type="number" data="5"/><node name="$v" type="number" data="40"/>
    <node name="$runs" type="number" data="0"/><node name="$o_tm" type="number" data="-1"/>
  </var><func><node name="count" data="$runs+1"/></func></global>)";

// Builds a whole script of three scenes around the given parts. Scene w holds the layers and the
// test's pages; far has two pages, so a goto with page 2 has somewhere to land. Both strings go in
// as raw XML and must already be well formed.
std::string script(const std::string& pages, const std::string& objects) {
    return std::string("<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>") +
           "<node name=\"w\">" + kLayers + "<inst>" + pages + "</inst></node>" +
           "<node name=\"far\"><inst><page id=\"0\"><wait/></page><page id=\"1\"><wait/></page></inst></node>" +
           "</scene><object>" + objects + "</object>" + kGlobal + "</qvscript>";
}

class Widgets : public ImageFixture {
protected:
    // Starts a player on the built script and registers 400 by 200 pictures for the panel, timer
    // and button objects, so a button placed at y 200 has its middle at y 300, where the tests
    // press. The scene name is set directly; tests that need the page's own steps to run call
    // jump() afterwards.
    ZmPlayer& open(const std::string& objects, const std::string& pages = R"(<page id="0"><wait/></page>)") {
        ZmPlayer& p = startWith(script(pages, objects));
        for (const char* name : {"o_out", "o_tm", "o_b", "o_b2"}) addLoader(name, 400, 200, 0xFF336699);
        p.m_strScene = "w";
        return p;
    }
    // One rendered frame on the virtual clock.
    void render() {
        harness.runFrames(1);
        player().getNowTime();
        player().QV_Render_XML();
    }
    // The installer's dialog stands over the scene until the media are in, which they never are here.
    void tap(double x, double y) {
        press(x, y);
        harness.release(x, y);
    }
    // Leaves the pointer down, so a test can drag or clear the layers before it releases.
    void press(double x, double y) {
        if (stage::Node* dialog = player().child("MyCroudMsg")) dialog->setVisible(false);
        harness.press(x, y);
    }
    // Where a part stands on the stage, from its top-left corner.
    stage::Rect onStage(const stage::Node& node) { return node.bounds(&harness.root()); }
    stage::Point centreOf(const stage::Node& node) {
        const stage::Rect r = onStage(node);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    ZmUtill& utill() { return *player().m_pUtill; }
    // Looks the id up again on each call, so no id is carried over when a loop opens another
    // player for its next case.
    double var(const std::string& name) {
        return player().m_pUtill->QV_Get_Var_Data_Number(player().m_pUtill->QV_Get_Var_Name2ID(name));
    }
    std::string text(const std::string& name) {
        return player().m_pUtill->QV_Get_Var_Data_String(player().m_pUtill->QV_Get_Var_Name2ID(name));
    }

};

TEST_F(Widgets, InputBoxPartsFollowTheTitleAndTheDetail) {
    struct Case {
        const char* attributes;
        bool title, backed, detail;
    };
    // The four cases cover a title with and without a background colour, and neither or one of the
    // two. The title's own backing needs both, so the last case has a title and no MyTitleBack.
    const Case cases[] = {
        {R"(title="T" bgcolor="255")", true, true, false},
        {"", false, false, false},
        {R"(bgcolor="255")", false, true, false},
        {R"(title="T" text="D")", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        open(std::string(R"(<node name="o_in" )") + c.attributes + "/>");
        auto box = issue(R"(<image name="in" type="input" x="55" y="77"/>)");
        ASSERT_TRUE(box && box->MyInput && box->MyOK);
        EXPECT_FALSE(box->MyInput->visible()) << "parts stay hidden until the entrance ends";
        // The first render ends the entrance and lays the parts out, so positions are measured
        // after it and not straight after issue().
        render();
        ASSERT_EQ(box->iW, 1280);
        const double th = c.title ? onStage(*box->MyTitle).height : 0;
        const double dh = c.detail ? onStage(*box->MyDetail).height : 0;
        // Where the field starts depends on what stands above it. Under a title it is 105 plus the
        // measured title height, and a detail adds its own height and a gap of 14. Without a title
        // it is fixed: 94 with a background colour, 129 without.
        const double field = c.title ? 105 + th + dh + (c.detail ? 14 : 0) : c.backed ? 94 : 129;
        EXPECT_EQ(box->MyTitle->visible(), c.title);
        EXPECT_EQ(box->MyTitleBack->visible(), c.title && c.backed);
        EXPECT_EQ(box->MyDetail->visible(), c.detail);
        if (c.title) {
            EXPECT_DOUBLE_EQ(onStage(*box->MyTitle).y, 91);
            EXPECT_DOUBLE_EQ(onStage(*box->MyTitle).x, 200);
        }
        EXPECT_NEAR(onStage(*box->MyInputBack).y, field, 1e-6);
        // A field 680 wide starting at 300 has its centre at 640, the middle of the 1280 wide
        // layer. The x="55" of the image does not shift it.
        EXPECT_NEAR(onStage(*box->MyInputBack).x, 300, 1e-6);
        EXPECT_NEAR(onStage(*box->MyInputBack).width, 680, 1e-6);
        EXPECT_NEAR(onStage(*box->MyInput).y, field + 2, 1e-6);
        EXPECT_NEAR(centreOf(*box->MyOK).y, field + 57, 1e-6);
        EXPECT_NEAR(centreOf(*box->MyOK).x, 640, 1e-6);
        EXPECT_NEAR(onStage(*box->MyEnd).x, 619, 1e-6);
        EXPECT_FALSE(box->MyEnd->visible());
        EXPECT_TRUE(box->MyInput->visible() && box->MyOK->visible());
        EXPECT_EQ(box->MyInput->maxChars(), 255);
    }
}

TEST_F(Widgets, OutputPanelShowsValuesAndBarsAndFollowsItsVariables) {
    // The var attribute is read in groups of four: variable, bar flag, bar colour, maximum.
    // "$v;1;255;100" is therefore $v with a bar, colour 255 and a maximum of 100. Six groups are
    // given for the five rows the panel has, and the third names a variable that does not exist.
    ZmPlayer& p = open(R"(<node name="o_out" var="$a;0;0;0;$v;1;255;100;$gone;0;0;0;$v;1;0;0;$a;0;0;0;$a;0;0;0"/>)");
    auto panel = issue(R"(<image name="out" type="output" x="0" y="200" width="400" height="200"/>)");
    ASSERT_TRUE(panel && panel->MyVarName);
    render();
    ASSERT_EQ(panel->MyVarValue.size(), 5u);
    EXPECT_EQ(panel->MyVarValue[0]->text(), "5");
    EXPECT_TRUE(panel->MyVarValue[0]->visible());
    EXPECT_NEAR(onStage(*panel->MyVarValue[0]).x, 165, 1e-6);
    // A group with its bar flag set writes value and maximum into the centre text; a group without
    // it, such as the first, uses the value text.
    EXPECT_EQ(panel->MyVarCenter[1]->text(), "40/100");
    ASSERT_TRUE(panel->MyVarBack[1]->visible());
    // A full bar is 215 wide, so 40 of 100 gives 215 * 0.4 = 86.
    EXPECT_NEAR(onStage(*panel->MyVarBack[1]).width, 86, 1e-6);
    EXPECT_NEAR(onStage(*panel->MyVarBack[1]).y - onStage(*panel->MyVarValue[0]).y, 20, 1e-6);
    // Colour 255 comes out as pure red, so the lowest byte of the number is the red part and not
    // the blue one.
    EXPECT_EQ(panel->MyVarBack[1]->colorTransform().redOffset, 255);
    EXPECT_EQ(panel->MyVarBack[1]->colorTransform().blueOffset, 0);
    EXPECT_FALSE(panel->MyVarValue[2]->visible() || panel->MyVarCenter[2]->visible()) << "no such variable";
    EXPECT_EQ(panel->MyVarCenter[3]->text(), "40/0");
    EXPECT_FALSE(panel->MyVarBack[3]->visible()) << "a maximum of 0 has no bar";
    // Names lose their "$", and the unknown variable leaves no blank line between its neighbours.
    EXPECT_EQ(panel->MyVarName->text(), "a\nv\nv\na") << "the sixth group has no row";

    // The variable is changed without issuing the panel again: the next render has to pick the new
    // value up by itself. At 0 the bar is hidden while the text stays.
    utill().QV_Set_Var_Data_Number(utill().QV_Get_Var_Name2ID("$v"), 0);
    render();
    EXPECT_EQ(panel->MyVarCenter[1]->text(), "0/100");
    EXPECT_FALSE(panel->MyVarBack[1]->visible());
    utill().QV_Set_Var_Data_Number(utill().QV_Get_Var_Name2ID("$v"), 250);
    render();
    // 250 of 100 would make the bar 537.5 wide without the limit.
    EXPECT_NEAR(onStage(*panel->MyVarBack[1]).width, 215, 1e-6) << "held to its column";
    (void)p;
}

TEST_F(Widgets, CountdownShowsTheSecondsMirrorsThemAndActsAtZero) {
    ZmPlayer& p = open(R"(<node name="o_tm" time="3" title="T"/>)");
    auto timer = issue(R"(<image name="tm" type="timer" x="0" y="0" width="200" height="200">
        <button><goto scene="far" page="2"/><func name="count"/></button></image>)");
    ASSERT_TRUE(timer && timer->MyTimer);
    render();
    EXPECT_TRUE(timer->bInit && timer->bTimer);
    // The digits are sized from the 200 unit box, about 90.9 here.
    EXPECT_NEAR(timer->MyTimer->defaultFormat().size, 200 / 2.2, 1e-9);
    std::vector<std::string> shown;
    std::vector<double> mirrored;
    // Seven samples half a second apart, from 0 to 3000 ms, each taken after a render and before
    // the clock moves on. The time left is rounded up: with about 2.5 seconds left the text still
    // reads 3, and 0 appears when the time is used up.
    for (int ms = 0; ms <= 3100; ms += 500) {
        render();
        shown.push_back(timer->MyTimer->text());
        mirrored.push_back(var("$o_tm"));
        harness.advance(500);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "2", "2", "1", "1", "0"}));
    EXPECT_EQ(mirrored, (std::vector<double>{3, 3, 2, 2, 1, 1, 0}));
    EXPECT_FALSE(timer->bTimer);
    EXPECT_EQ(p.m_strSceneNext, "far");
    // Pages are written from 1 in a goto and kept from 0, so page="2" becomes 1.
    EXPECT_EQ(p.m_iPageNext, 1);
    EXPECT_EQ(var("$runs"), 1);
    render();
    EXPECT_EQ(var("$runs"), 1) << "a countdown acts once";
}

TEST_F(Widgets, CountdownIssuedAgainKeepsCountingAndIsNotLaidOutAgain) {
    open(R"(<node name="o_tm" time="5" title="T"/>)");
    const char* xml = R"(<image name="tm" type="timer" width="200" height="200"/>)";
    auto timer = issue(xml);
    render();
    render();
    harness.advance(1200);
    // Issuing the same name returns the same layer, so the running count survives. Its part is
    // hidden again as for a new entrance, yet the next render shows 4, which is 5 less 1.2 seconds
    // rounded up; a restarted count would show 5.
    ASSERT_EQ(issue(xml), timer);
    EXPECT_FALSE(timer->MyTimer->visible());
    render();
    EXPECT_TRUE(timer->bTimer);
    EXPECT_EQ(timer->MyTimer->text(), "4");
    EXPECT_EQ(timer->iStartAction, 1) << "its entrance waits for the count";
}

TEST_F(Widgets, TypedTextIsStoredAndShownAsTypedAndNeverRun) {
    // The page asks for $n, shows a question, fades the box out and then prints $n between
    // brackets. The last step is the one that could run typed tags, because the stored text is put
    // into a script text there.
    const std::string pages = R"(<page id="0">
        <image name="in" type="input" fadein="none"><button><var name="$n"/><goto scene="다음 쪽"/></button></image>
        <content y="470"><text data="name?"/></content>
        <image name="in" type="input" fadeout="fade" time="0"/>
        <content y="470"><text data="[$n;]"/></content></page>)";
    struct Case {
        std::string typed, stored;
    };
    // Text is expected back unchanged except for the marks #11e8# and _11e8_, which are taken out
    // with their delimiters, so "a#11e8#b" is stored as "ab". The line with #m, #e and #f would
    // jump and count if it were run as tags. The 200 letters are for text longer than one line.
    const std::vector<Case> cases = {
        {"#p", "#p"},
        {"<font color='#ff0000'>", "<font color='#ff0000'>"},
        {"a#11e8#b", "ab"},
        {"x_11e8_y", "xy"},
        {"&amp; &", "&amp; &"},
        {"#m.far;#e=1;#f.count;", "#m.far;#e=1;#f.count;"},
        {std::string(200, 'z'), std::string(200, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 30));
        ZmPlayer& p = open(R"(<node name="o_in" title="T"/>)", pages);
        jump("w", 0);
        play(4);
        auto box = std::dynamic_pointer_cast<ZmImageLayer>(utill().QV_Get_Layer_From_ID("in"));
        ASSERT_TRUE(box && box->MyInput && box->MyInput->visible());
        // Typed text goes to whatever holds the focus, so the field must have it before
        // harness.text() is called.
        ASSERT_EQ(harness.stage().focus(), box->MyInput.get());
        harness.text(c.typed);
        // An iAction of 2 means the question is fully typed out. The tap on the button waits for
        // that, since a next step action is refused while text is typing, as the button test
        // further down shows. The loop is bounded, so a stuck text fails the test and does not
        // hang it.
        for (int i = 0; i < 200 && p.m_pText->iAction != 2; ++i) play();
        const stage::Point ok = centreOf(*box->MyOK);
        tap(ok.x, ok.y);
        EXPECT_EQ(text("$n"), c.stored);
        EXPECT_EQ(box->MyText->text(), c.stored);
        EXPECT_TRUE(box->MyEnd->visible() && !box->MyInput->visible() && !box->MyOK->visible());
        // Waits for the second text, known by its opening bracket, to be typed out and waiting for
        // a tap.
        for (int i = 0; i < 600 && !(p.m_pEvent->visible() && p.m_pText->strText.starts_with("[")); ++i) play();
        std::string shown = p.m_pText->MyText_Body->text();
        // The body text can hold line breaks the user did not type, so they are dropped before the
        // comparison.
        std::erase_if(shown, [](char ch) { return ch == '\r' || ch == '\n'; });
        EXPECT_EQ(shown, "[" + c.stored + "]");
        EXPECT_EQ(p.m_strSceneNext, "w") << "no jump tag ran";
        EXPECT_EQ(var("$runs"), 0) << "no function tag ran";
    }
}

TEST_F(Widgets, InputIntoANumberTakesOnlyANumber) {
    // The box has no button child here, so the variable to fill comes from the object's own var
    // attribute.
    open(R"(<node name="o_in" var="$k"/>)");
    auto box = issue(R"(<image name="in" type="input"/>)");
    render();
    // $k already starts at 0, so its value alone would not show that empty text was refused. The
    // sign of refusal is that the field stays open. This matters because zmReadNumber reads empty
    // text as 0.
    for (const char* typed : {"", "abc"}) {
        box->MyInput->setText(typed);
        player().onInputClick("in");
        EXPECT_TRUE(box->MyInput->visible()) << typed;
    }
    EXPECT_EQ(var("$k"), 0);
    box->MyInput->setText("42");
    player().onInputClick("in");
    EXPECT_EQ(var("$k"), 42);
    EXPECT_FALSE(box->MyInput->visible());
    issue(R"(<image name="in" type="input"/>)");
    render();
    EXPECT_TRUE(box->MyInput->visible() && box->MyOK->visible()) << "editable again after its next entrance";
    EXPECT_EQ(box->MyInput->text(), "") << "the button child names no variable to fill the field from";
}

TEST_F(Widgets, ButtonGestureTags) {
    // The button covers x 0 to 400 and y 200 to 400, so the presses and releases below stay on it.
    struct Press {
        double fromX, toX;  // press and release on the stage, y 300
    };
    struct Case {
        const char* tags;
        std::vector<Press> presses;
        std::vector<double> runs;  // $runs after each press
    };
    // With #1=3 the first two presses do nothing, and the third and each later one act. With #1=2
    // and a function tag the second press adds two, one from the button's func and one from the
    // tag. With #2=100 the pointer has to travel 100 sideways in either direction: 150 to 249 is
    // 99 and does nothing, 250 to 150 counts. With #3 each press counts once although a function
    // tag follows.
    const std::vector<Case> cases = {
        {"", {{200, 200}, {200, 200}}, {1, 2}},
        {"#1=3", {{200, 200}, {200, 200}, {200, 200}, {200, 200}}, {0, 0, 1, 2}},
        {"#1=2;#f.count;", {{200, 200}, {200, 200}}, {0, 2}},
        {"#2=100", {{150, 249}, {150, 250}, {250, 150}}, {0, 1, 2}},
        {"#3;#f.count;", {{200, 200}, {200, 200}}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags);
        // Opening again for each case puts $runs back to 0, which the expected tallies start from.
        ZmPlayer& p = open(R"(<node name="o_b"/>)");
        auto button = issue(std::string(R"(<image name="b" type="button" x="0" y="200"><button><func name="count"/>)") +
                            R"(<tag data=")" + c.tags + R"("/></button></image>)");
        render();
        std::vector<double> runs;
        for (const Press& drag : c.presses) {
            press(drag.fromX, 300);
            harness.move(drag.toX, 300);
            harness.release(drag.toX, 300);
            runs.push_back(var("$runs"));
            EXPECT_EQ(p.m_iTouch_Active, 1) << "touch input is on once the pointer is up";
        }
        EXPECT_EQ(runs, c.runs);
        ASSERT_TRUE(button);
    }
}

TEST_F(Widgets, ADragButtonThatWentAwayLeavesTouchInputOn) {
    ZmPlayer& p = open(R"(<node name="o_b"/>)");
    issue(R"(<image name="b" type="button" x="0" y="200"><button><tag data="#2=100"/></button></image>)");
    render();
    press(200, 300);
    EXPECT_EQ(p.m_iTouch_Active, 0);
    EXPECT_EQ(p.m_iTouch_Mode, 0);
    // A press on a drag button turns touch input off until the release. The layers are cleared in
    // between, so turning it back on must not depend on the button still being there.
    p.m_pUtill->QV_Render_Reset(true, false);
    harness.release(200, 300);
    EXPECT_EQ(p.m_iTouch_Active, 1);
}

TEST_F(Widgets, NextPageRefusedWhileTypingAndReleasingOnceTyped) {
    // m_iInst is the index of the step within the page: 0 the image, 1 the text, 2 the delay, 3
    // the wait. The checks below follow it from the text to the wait.
    const std::string pages = R"(<page id="0">
        <image name="b" type="button" x="0" y="200"><button><goto scene="다음 쪽"/><func name="count"/></button></image>
        <content y="470"><text data="a long line that takes a while to type out"/></content>
        <delay time="100000"/><wait/></page>)";
    ZmPlayer& p = open(R"(<node name="o_b"/>)", pages);
    jump("w", 0);
    for (int i = 0; i < 100 && p.m_pText->iAction != 1; ++i) play();
    ASSERT_TRUE(utill().QV_Check_Now_Active()) << "a live button holds the page";
    ASSERT_EQ(p.m_pText->iAction, 1);
    tap(200, 300);
    EXPECT_EQ(var("$runs"), 0) << "nothing runs while the text types";
    for (int i = 0; i < 400 && p.m_pText->iAction != 2; ++i) play();
    // The refused tap is dropped and not kept for later: the text stays open after it has
    // finished, until a new tap arrives. The count in the same button is refused along with the
    // goto.
    play(5);
    EXPECT_EQ(p.m_pText->iAction, 2) << "held open at its end";
    tap(200, 300);
    EXPECT_EQ(var("$runs"), 1);
    for (int i = 0; i < 200 && p.m_iInst < 2; ++i) play();
    EXPECT_EQ(p.m_iInst, 2) << "the text closed and the delay waits for the button";
    tap(200, 300);
    EXPECT_EQ(p.m_iInst, 3) << "the same button passes the delay";
    EXPECT_EQ(var("$runs"), 2);
}

TEST_F(Widgets, CountdownNextPageDuringTypingReleasesTheTextOnceTyped) {
    // A time of 0 runs out while the long line is still typing. Unlike a refused button press, the
    // countdown's action is kept back and carried out once the text is typed, after which m_iInst
    // moves from the text at 1 to the wait at 2.
    const std::string pages = R"(<page id="0">
        <image name="tm" type="timer" width="200" height="200"><button><goto scene="다음 쪽"/><func name="count"/></button></image>
        <content y="470"><text data="a very long line that goes on typing for much longer than the countdown lasts, on and on and on"/></content>
        <wait/></page>)";
    ZmPlayer& p = open(R"(<node name="o_tm" time="0"/>)", pages);
    jump("w", 0);
    play(3);
    for (int i = 0; i < 100 && p.m_pText->iAction != 1; ++i) play();
    ASSERT_EQ(p.m_pText->iAction, 1);
    auto timer = std::dynamic_pointer_cast<ZmImageLayer>(utill().QV_Get_Layer_From_ID("tm"));
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->bTimer) << "counted down";
    EXPECT_EQ(var("$runs"), 0);
    for (int i = 0; i < 600 && p.m_iInst < 2; ++i) play();
    EXPECT_EQ(p.m_iInst, 2) << "the text was released once typed";
    EXPECT_EQ(var("$runs"), 1);
}

TEST_F(Widgets, ButtonJumpsAndArming) {
    ZmPlayer& p = open(R"(<node name="o_b"/><node name="o_b2"/>)",
                       R"(<page id="0"/><page id="1"/><page id="2"><delay time="100000"/></page>)");
    jump("w", 2);
    auto back = issue(R"(<image name="b" type="button" x="0" y="200"><button><goto scene="이전 쪽"/></button></image>)");
    auto away = issue(R"(<image name="b2" type="button" x="600" y="200"><button><goto scene="far" page="2" fadeout="1"/><func name="count"/></button></image>)");
    render();
    auto* button = dynamic_cast<stage::Button*>(away->MyImg.get());
    ASSERT_TRUE(button && button->useHandCursor());
    tap(700, 300);
    EXPECT_EQ(p.m_strSceneNext, "far");
    EXPECT_EQ(p.m_iPageNext, 1);
    EXPECT_EQ(p.m_iSceneEffect, 1);
    // Taking the jump disarms the button at once, which also drops its hand cursor. Without that,
    // the second tap would count again before the scene changes.
    EXPECT_FALSE(button->useHandCursor());
    tap(700, 300);
    EXPECT_EQ(var("$runs"), 1) << "a disarmed button ignores presses";

    p.resetScene();
    tap(200, 300);
    EXPECT_EQ(p.m_strScene, "");
    EXPECT_EQ(p.m_strSceneNext, "w");
    // The jump leaves from page 2 and lands on 0, not on 1: the target is the goto's own page
    // within the current scene, not the page before the current one.
    EXPECT_EQ(p.m_iPageNext, 0) << "the goto's page, its first when none is written";
    (void)back;
}

TEST_F(Widgets, PassiveButtonIsAHotspotThatDoesNotHoldThePage) {
    ZmPlayer& p = open(R"(<node name="o_b"/>)", R"(<page id="0"><wait/><wait/></page>)");
    jump("w", 0);
    play(2);
    // With active="0" the button leaves QV_Check_Now_Active() false, so the page can stop at its
    // wait with the button still on the stage. It is entered in m_pEventObject, and a tap on the
    // waiting page is matched against it before it may pass the wait.
    auto spot = issue(R"(<image name="b" type="button" x="0" y="200"><button active="0"><func name="count"/></button></image>)");
    render();
    EXPECT_FALSE(utill().QV_Check_Now_Active());
    ASSERT_TRUE(p.m_pEvent->visible());
    ASSERT_EQ(p.m_pEventObject.size(), 1u);
    tap(200, 300);
    EXPECT_EQ(var("$runs"), 1) << "the tap under the wait fires the button";
    EXPECT_EQ(p.m_iInst, 0) << "and does not pass the wait";
    play();
    // x 900 lies to the right of the 400 wide button, so this tap passes the wait and leaves $runs
    // alone.
    tap(900, 300);
    play();
    EXPECT_EQ(var("$runs"), 1);
    EXPECT_EQ(p.m_iInst, 1);
    (void)spot;
}

}  // namespace
