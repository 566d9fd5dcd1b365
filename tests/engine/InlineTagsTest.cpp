/*
 * Checks the inline tags of a text, such as #w; or #v.A;, from two sides. QV_Assemble takes them
 * out of the raw string and files them by position in a ZmTextState, while QV_ActionTag,
 * QV_ActionTagOne and the QV_ProcTag calls carry them out on the text box, layers, sound slots and
 * scene fields of one player. The tests write that shared state directly, make a call and read the
 * fields back. Scripts and image records have to be in place first, because tags find their
 * targets by name.
 */
#include <map>
#include <string>
#include <vector>

#include "TextBoxFixture.h"
#include "file/SaveFile.h"
#include "file/ZmImageLayer.h"
#include "file/ZmSoundSlot.h"
#include "stage/display/Container.h"

namespace {

// Non-empty entries by position.
std::map<size_t, std::string> entries(const std::vector<std::string>& tags) {
    std::map<size_t, std::string> found;
    // Empty strings drop out, so the list "", "w", "" becomes {1: "w"} and trailing blanks do not
    // affect a comparison.
    for (size_t i = 0; i < tags.size(); ++i)
        if (!tags[i].empty()) found[i] = tags[i];
    return found;
}

class InlineTags : public TextBoxFixture {
protected:
    ZmUtill& utill() { return *player().m_pUtill; }

    void loadScript(const std::string& xml) {
        // A failed ASSERT leaves only this helper: setXML is skipped, but the calling test goes
        // on.
        ASSERT_TRUE(player().qvscript.load_string(xml.c_str())) << xml;
        utill().setXML(player().qvscript);
    }

    // An image record with three child pictures, the second one shown.
    std::shared_ptr<ZmImageLayer> addImage(const std::string& id, size_t depth) {
        auto image = std::make_shared<ZmImageLayer>();
        image->strNode = "image";
        image->strID = id;
        auto pictures = std::make_shared<stage::Container>();
        for (int i = 0; i < 3; ++i) {
            auto picture = std::make_shared<stage::Container>();
            // Child 1 starts shown and the container itself hidden, so a show tag has something to
            // change at either level.
            picture->setVisible(i == 1);
            pictures->addChild(picture);
        }
        pictures->setVisible(false);
        image->MyImg = pictures;
        auto& layers = player().m_pLayer;
        // The depth is the index in the layer list. The list only grows here, so records at other
        // depths stay, and one at the same depth is replaced.
        if (layers.size() <= depth) layers.resize(depth + 1);
        layers[depth] = image;
        return image;
    }

    // MyImg has to be a container, as addImage makes it, because a reference cast throws on any
    // other type. With addImage's records i runs from 0 to 2.
    static bool childShown(const ZmImageLayer& image, size_t i) {
        return dynamic_cast<stage::Container&>(*image.MyImg).children()[i]->visible();
    }
};

// Positions count code points of the cleaned text: in "가 나 " the waits sit at 1 and 3, although
// each syllable takes several bytes. A wait leaves one space, whether or not the raw text had one
// beside the tag, and adds one to iEventLine, which is 1 without waits. Action tags at one
// position are joined, as in "v.A;l.B", while a later colour replaces an earlier one, so #2;#3;
// leaves "3". A tag ends at its first semicolon, and an unknown one such as #W; stays in the text.
TEST_F(InlineTags, AssemblyTakesTheTagsOutAndRecordsThemByCodePoint) {
    const struct {
        const char* text;
        const char* cleaned;
        std::map<size_t, std::string> actions;
        std::map<size_t, std::string> colours;
        int eventLine;
        const char* head;
    } cases[] = {
        {"Hello#w; world", "Hello world", {{5, "w"}}, {}, 2, ""},
        {"Hello#w;world", "Hello world", {{5, "w"}}, {}, 2, ""},
        {"Hello #w;world", "Hello world", {{5, "w"}}, {}, 2, ""},
        {"가#w;나#w;", "가 나 ", {{1, "w"}, {3, "w"}}, {}, 3, ""},
        {"#t=민수;안녕", "안녕", {}, {}, 1, "민수"},
        {"#t3=A;x#t=;y", "xy", {}, {}, 1, ""},
        {"#1;빨강#0; 끝", "빨강 끝", {}, {{0, "1"}, {2, "0"}}, 1, ""},
        {"a#-1;b#2;#3;c", "abc", {}, {{1, "-1"}, {2, "3"}}, 1, ""},
        {"한#v.A;#l.B;글", "한글", {{1, "v.A;l.B"}}, {}, 1, ""},
        {"a#c;d;e", "ad;e", {{1, "c"}}, {}, 1, ""},
        {"a#d.2;b#m.0.S;", "ab", {{1, "d.2"}, {2, "m.0.S"}}, {}, 1, ""},
        {"a#zz;b#W;", "a#zz;b#W;", {}, {}, 1, ""},
        {"100# 할인 #", "100# 할인 #", {}, {}, 1, ""},
        {"가#나#w;다", "가#나 다", {{3, "w"}}, {}, 2, ""},
        {"", "", {}, {}, 1, ""},
    };
    for (const auto& c : cases) {
        ZmTextState record;
        // The 40 old entries reach past the longest cleaned text here, 11 code points, so any that
        // assembly failed to clear would show up in the comparison.
        record.actionTag.assign(40, "stale");
        const std::string cleaned = utill().QV_Assemble(c.text, record);
        EXPECT_EQ(cleaned, c.cleaned) << c.text;
        EXPECT_EQ(entries(record.actionTag), c.actions) << c.text;
        EXPECT_EQ(entries(record.colorTag), c.colours) << c.text;
        EXPECT_EQ(record.iEventLine, c.eventLine) << c.text;
        EXPECT_EQ(record.strHead, c.head) << c.text;
    }
}

TEST_F(InlineTags, EndingAndEpisodeTagsRecordEveryTimeATextIsAssembled) {
    SaveFile& save = *player().m_pSav;
    const double ending = save.getEndNumber(1);
    const double episode = save.getEpNumber(2);
    ZmTextState record;
    // The tags count during assembly, not when the text is shown, so two passes add 2 to ending 1
    // and to episode 2.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(utill().QV_Assemble("끝#e=1;#s=2;", record), "끝");
    EXPECT_EQ(save.getEndNumber(1), ending + 2);
    EXPECT_EQ(save.getEpNumber(2), episode + 2);

    // Numbers go to the store as read; one that is no whole number names no ending or episode.
    utill().QV_Assemble("#e=1.5;#s=2.5;#e=x;#s=;", record);
    EXPECT_EQ(save.getEndNumber(1), ending + 2);
    EXPECT_EQ(save.getEpNumber(2), episode + 2);

    utill().QV_Assemble("#e=0;", record);
    EXPECT_EQ(save.getIniData(3), 1);
    EXPECT_EQ(save.getEndNumber(1), ending + 2) << "ending 0 records no ending";
}

// iTagAction holds the last position whose tags ran and is what makes a repeated call do nothing.
// The two flags are zeroed between calls so that a second run would be seen.
TEST_F(InlineTags, APositionsTagsRunOnceInTextOrder) {
    setUp("event=\"0\"", "");
    text().iEvent = 0;
    utill().QV_ActionTag("c;w", 3);
    EXPECT_EQ(text().iTagContinue, 1);
    EXPECT_EQ(text().iTagWait, 1);
    EXPECT_EQ(text().iTagAction, 3);

    text().iTagContinue = text().iTagWait = 0;
    utill().QV_ActionTag("c;w", 3);
    EXPECT_EQ(text().iTagContinue, 0) << "the same position again runs nothing";
    utill().QV_ActionTag("", 4);
    EXPECT_EQ(text().iTagAction, 3) << "an empty entry is no position that ran";

    text().iEvent = 2;
    // Position 5 is new, so the wait is held back by auto mode (iEvent 2) and not by the repeat
    // check.
    utill().QV_ActionTag("w", 5);
    EXPECT_EQ(text().iTagWait, 0) << "auto mode has no waits";
}

TEST_F(InlineTags, AnInteractiveWidgetTurnsTheTextToAutoModeWhenTagsRun) {
    setUp("event=\"0\"", "");
    auto widget = addImage("입력", 12);
    // The widget is recognised by its strEx in the layer list, so the record needs no input field
    // behind it.
    widget->strEx = "input";
    utill().QV_ActionTag("c", 1);
    EXPECT_EQ(text().iEvent, 2);
    EXPECT_EQ(text().iExActive, 1);

    player().m_pLayer[12] = nullptr;
    // A new position is needed here too: at position 1 again nothing would run and iExActive would
    // keep its 1.
    utill().QV_ActionTag("c", 2);
    EXPECT_EQ(text().iExActive, 0);
}

// With the clock at 5000, "d.2" stops until 7000. "d.0.5" and "d." give a stop time of 5000
// itself, which differs from having none, as after the unreadable "d.x" or the out-of-range
// "d.1e300".
TEST_F(InlineTags, PauseTagsCountWholeSecondsFromTheFrameClock) {
    const struct {
        const char* tag;
        std::optional<int64_t> after;  // ms after the frame clock; none: no pause
    } cases[] = {{"d.2", 2000}, {"d.0.5", 0}, {"d.x", std::nullopt}, {"d.1e300", std::nullopt}, {"d.", 0}};
    player().m_dNowTime = 5000;
    for (const auto& c : cases) {
        text().iStopTime.reset();
        utill().QV_ActionTagOne(c.tag);
        if (c.after) {
            ASSERT_TRUE(text().iStopTime.has_value()) << c.tag;
            EXPECT_EQ(*text().iStopTime, 5000 + *c.after) << c.tag;
        } else {
            EXPECT_FALSE(text().iStopTime.has_value()) << c.tag;
        }
    }
}

// Pages count from 0, so a tag without a number goes to page 1. A jump also empties m_strScene,
// which hands over to the scene machine. A missing scene name or a third part makes the tag do
// nothing.
TEST_F(InlineTags, JumpTagSetsTheProtocolToTheSecondPageUnlessOneIsGiven) {
    const struct {
        const char* tag;
        bool jumps;
        double page;
    } cases[] = {{"m.하루", true, 1}, {"m.0.하루", true, 0}, {"m.3.하루", true, 3}, {"m.", false, 0}, {"m.1.", false, 0},
                 {"m.1.2.하루", false, 0}};
    for (const auto& c : cases) {
        player().m_strScene = "play";
        player().m_strSceneNext = "play";
        // 7 is no page of the table, so a value left alone can be told from one that was set.
        player().m_iPageNext = 7;
        utill().QV_ActionTagOne(c.tag);
        if (c.jumps) {
            EXPECT_EQ(player().m_strScene, "") << c.tag;
            EXPECT_EQ(player().m_strSceneNext, "하루") << c.tag;
            EXPECT_EQ(player().m_iPageNext, c.page) << c.tag;
        } else {
            EXPECT_EQ(player().m_strScene, "play") << c.tag;
            EXPECT_EQ(player().m_iPageNext, 7) << c.tag;
        }
    }
}

TEST_F(InlineTags, MusicAndSoundTagsStartThePagesOwnInstructions) {
    // On page 0 the bgm stands at index 1 and the sound at index 2, where the tags find them. On
    // page 1 the delay pushes them to 2 and 3, out of reach. Page 2 has them at the top, but no
    // layer is called X.
    loadScript(
        "<qvscript><scene><node name=\"play\"><layer><layer name=\"BG\" object=\"bg\"/><layer name=\"M\" "
        "object=\"song\"/><layer name=\"S\" object=\"boom\"/></layer><inst>"
        "<page id=\"0\"><image name=\"BG\"/><bgm name=\"M\" time=\"500\"/><sound name=\"S\"/></page>"
        "<page id=\"1\"><image name=\"BG\"/><delay/><bgm name=\"M\"/><sound name=\"S\"/></page>"
        "<page id=\"2\"><bgm name=\"X\"/><sound name=\"X\"/></page>"
        "</inst></node></scene></qvscript>");
    player().m_strScene = "play";
    player().m_dNowTime = 900;
    ZmSoundSlot& bgm = *player().m_pBGM;
    ZmSoundSlot& fx = *player().m_pFX;
    const int musicDepth = utill().QV_Get_Layer_Depth("M");
    const int soundDepth = utill().QV_Get_Layer_Depth("S");
    ASSERT_GT(musicDepth, 0);

    player().m_iPage = 0;
    utill().QV_ActionTagOne("bp");
    EXPECT_EQ(bgm.strObject, "song");
    EXPECT_EQ(bgm.iActionTime, 500);
    EXPECT_EQ(bgm.iCount, 10000);
    EXPECT_EQ(bgm.strEffect, "fade");
    EXPECT_EQ(bgm.strNode, "bgm");
    EXPECT_EQ(bgm.iStartTime, 900);
    EXPECT_EQ(bgm.iStartAction, 1);
    EXPECT_EQ(player().m_pLayer.at(static_cast<size_t>(musicDepth)), player().m_pBGM);

    utill().QV_ActionTagOne("sp");
    EXPECT_EQ(fx.strObject, "boom");
    EXPECT_EQ(fx.iCount, 1);
    EXPECT_EQ(player().m_pLayer.at(static_cast<size_t>(soundDepth)), player().m_pFX);

    // Cleared so that the 1 expected below can only come from the stop tag. The stop takes 1000
    // ms, not the 500 of the page's bgm.
    bgm.iStartAction = 0;
    utill().QV_ActionTagOne("bs");
    EXPECT_EQ(bgm.strObjectPre, "song");
    EXPECT_EQ(bgm.strObject, "");
    EXPECT_EQ(bgm.iActionTime, 1000);
    EXPECT_EQ(bgm.iStartAction, 1);
    utill().QV_ActionTagOne("ss");
    EXPECT_EQ(fx.strObjectPre, "boom");
    EXPECT_EQ(fx.strObject, "");

    // The bgm and the sound stand too far down the page, or name no layer.
    for (double page : {1.0, 2.0}) {
        player().m_iPage = page;
        bgm.iStartAction = fx.iStartAction = 0;
        utill().QV_ActionTagOne("bp");
        utill().QV_ActionTagOne("sp");
        EXPECT_EQ(bgm.iStartAction, 0) << page;
        EXPECT_EQ(fx.iStartAction, 0) << page;
    }
    bgm.iStartAction = 0;
    // The earlier stop left strObject empty, so there is nothing to fade out and no change begins.
    utill().QV_ActionTagOne("bs");
    EXPECT_EQ(bgm.iStartAction, 0) << "no music to stop";
}

TEST_F(InlineTags, ShowAndHideTagsActOnTheImagesDisplayObject) {
    auto image = addImage("A", 11);
    utill().QV_ActionTagOne("v.A");
    EXPECT_TRUE(image->MyImg->visible());

    // The number is a child index from 0: showing child 2 hides child 1, so one picture replaces
    // the other.
    utill().QV_ActionTagOne("v.2.A");
    EXPECT_FALSE(childShown(*image, 1));
    EXPECT_TRUE(childShown(*image, 2));
    // Out of range, negative, not a number and not whole: each leaves the picture shown before in
    // place.
    for (const char* absent : {"v.3.A", "v.-1.A", "v.x.A", "v.1.5.A"}) {
        utill().QV_ActionTagOne(absent);
        EXPECT_TRUE(childShown(*image, 2)) << absent;
    }

    utill().QV_ActionTagOne("h.A");
    EXPECT_FALSE(image->MyImg->visible());
    utill().QV_ActionTagOne("h.B");  // no such record: nothing
}

TEST_F(InlineTags, TagListsRunTheirItemsInOrderAndSkipTextOnlyItems) {
    auto image = addImage("A", 11);
    player().m_strScene = "play";
    text().iTagContinue = text().iTagWait = 0;
    text().iStopTime.reset();
    text().iEvent = 0;

    // The hide comes after the show, so the list's order decides what is left.
    utill().QV_ProcTag("#v.A;#c;#w;#d.3;#h.A;#1;#t=x;v.A");
    EXPECT_FALSE(image->MyImg->visible());
    EXPECT_EQ(text().iTagContinue, 0);
    EXPECT_EQ(text().iTagWait, 0);
    EXPECT_FALSE(text().iStopTime.has_value());
    EXPECT_EQ(text().strHead, "");

    // The bare #d and #if do not end the list, since the show and the jump after them still take
    // effect.
    utill().QV_ProcTag_NC("#h.A;#d;#if;#v.A;#m.하루");
    EXPECT_TRUE(image->MyImg->visible());
    EXPECT_EQ(player().m_strSceneNext, "하루");
    EXPECT_EQ(player().m_iPageNext, 1);
}

}  // namespace
