/*
 * Turns a player's place and variables into one text record, loads it back and compares the two.
 * declare() comes first, as it loads the script and puts the player in a scene; QV_Get_Savedata
 * then builds the text from the player's state. Loading sets the variables in the player directly,
 * while scene, page and pos come back in a map. Records are parted by #11e8# and the fields inside
 * one by _11e8_.
 */
#include <cmath>
#include <map>
#include <optional>

#include "VariablesFixture.h"

namespace {

using Record = std::map<std::string, std::string>;

class SaveData : public VariablesFixture {
protected:
    // Scene name and m_bScenePlay are both needed: without either, saving takes the target of a
    // pending jump instead of the current page.
    void declare(const std::string& vars) {
        start("<var>" + vars + "</var>", R"(<scene name="01"><page/><page/><page/><page/></scene>)");
        player->m_strScene = "01";
        player->m_bScenePlay = true;
    }

    Record load(const std::string& data) {
        Record result;
        utill.QV_Get_Loaddata(result, data);
        return result;
    }
};

TEST_F(SaveData, WritesSceneThenPageThenTheVariablesInTableOrder) {
    declare(R"(<node name="$a" type="number" data="2"/><node name="$s" type="string" data="xy"/>)");
    player->m_iPage = 3;
    EXPECT_EQ(utill.QV_Get_Savedata(),
              "scene_11e8_01#11e8#page_11e8_3#11e8#var_11e8_$a_11e8_number_11e8_2_11e8_$s_11e8_string_11e8_xy");
}

TEST_F(SaveData, ThePosRecordStandsOnlyForATypingPositionOtherThanZero) {
    declare("");
    player->m_iPage = 1;
    EXPECT_EQ(utill.QV_Get_Savedata(), "scene_11e8_01#11e8#page_11e8_1");
    player->getTextPos() = 17;
    EXPECT_EQ(utill.QV_Get_Savedata(), "scene_11e8_01#11e8#page_11e8_1#11e8#pos_11e8_17");
    EXPECT_EQ(load(utill.QV_Get_Savedata()), (Record{{"scene", "01"}, {"page", "1"}, {"pos", "17"}}));
}

// Through the slot file and back, as a save and a later load after a restart go.
TEST_F(SaveData, ValuesRoundTripThroughTheSlotFileAndNeverSplitTheRecord) {
    declare(R"(<node name="$n" type="number" data="0"/><node name="$t" type="string"/>
               <node name="$last" type="string"/>)");
    struct Case {
        double number;
        std::string text, expected;
        std::optional<std::string> expectedLast;  // nothing follows the last value
    };
    // A separator inside a value is written with a capital E so that loading does not split there,
    // and the text comes back that way. ends_11e8 forms a separator only with the _11e8_ that
    // follows it, so as the last value it stays unchanged.
    const Case cases[] = {
        {2.5, "plain", "plain"},
        {-7, "a|b||c |", "a|b||c |"},
        {100000, "<b>&amp;</b> & <", "<b>&amp;</b> & <"},
        {0, "x#11e8#scene_11e8_02", "x#11E8#scene_11E8_02"},
        {1, "_11e8_$n_11e8_number_11e8_9", "_11E8_$n_11E8_number_11E8_9"},
        {3, "ends_11e8", "ends_11E8", "ends_11e8"},
        {std::nan(""), "한글 값", "한글 값"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        player->m_iPage = 2;
        player->getTextPos() = 5;
        utill.QV_Set_Var_Data_Number(id("$n"), c.number);
        utill.QV_Set_Var_Data_String(id("$t"), c.text);
        utill.QV_Set_Var_Data_String(id("$last"), c.text);
        player->m_pSav->setNode(4, "1장", utill.QV_Get_Savedata(), "2026/1/1 0:5");

        // The store is opened again and the variables are reset, so the loaded values must come
        // from slot 4.
        openStore();
        utill.QV_Reset_Var();
        const Record result = load(player->m_pSav->getData(4));
        EXPECT_EQ(result, (Record{{"scene", "01"}, {"page", "2"}, {"pos", "5"}}));
        if (std::isnan(c.number)) EXPECT_TRUE(std::isnan(number("$n")));
        else EXPECT_EQ(number("$n"), c.number);
        EXPECT_EQ(text("$t"), c.expected);
        EXPECT_EQ(text("$last"), c.expectedLast.value_or(c.expected));
    }
}

TEST_F(SaveData, LoadingSetsByTheStoredTypeAndSkipsWhatTheScriptNoLongerDeclares) {
    declare(R"(<node name="$a" type="number" data="1"/><node name="$b" type="number" data="4"/>
               <node name="$s" type="string" data="s"/>)");
    // $gone, the layer record and the final $a, which lacks type and value, change nothing; of the
    // two values for $s the later stays. The result holds the second scene alone, without the page
    // 2 read before it.
    const Record result = load(
        "scene_11e8_01#11e8#page_11e8_2#11e8#layer_11e8_x#11e8#var_11e8_$gone_11e8_number_11e8_5"
        "_11e8_$a_11e8_number_11e8_NaN_11e8_$b_11e8_string_11e8_9_11e8_$s_11e8_string_11e8_t_11e8_$s_11e8_string_11e8_u"
        "_11e8_$a#11e8#scene_11e8_02#11e8#page");
    EXPECT_EQ(result, (Record{{"scene", "02"}}));
    EXPECT_TRUE(std::isnan(number("$a")));
    EXPECT_EQ(number("$b"), 4);  // the text setter leaves the number alone
    EXPECT_EQ(text("$b"), "9");
    EXPECT_EQ(text("$s"), "u");
    EXPECT_EQ(load(""), (Record{}));
}

TEST_F(SaveData, APendingJumpIsSavedAsItsTarget) {
    declare("");
    player->m_iPage = 3;
    player->m_strScene = "";
    player->m_strSceneNext = "02";
    player->m_iPageNext = 1;
    EXPECT_EQ(utill.QV_Get_Savedata(), "scene_11e8_02#11e8#page_11e8_1");
    // A named scene that is not playing still counts as a pending jump, so page 1 is saved and not
    // the 3 in m_iPage.
    player->m_strScene = "02";
    player->m_bScenePlay = false;
    EXPECT_EQ(utill.QV_Get_Savedata(), "scene_11e8_02#11e8#page_11e8_1");
}

}  // namespace
