/*
 * Checks the condition language of the script and the named blocks that depend on it. Conditions
 * are tested first as whole expressions with groups and operators, then as single comparison
 * terms, including terms that read saved endings or draw a random number. The block tests then run
 * a block by name and observe its effects through the jump fields of the player and the variables
 * $runs and $log. Both the nesting of groups and the depth of blocks calling each other are
 * limited, and the tests fix what happens at those limits.
 */
#include <string>
#include <vector>

#include "VariablesFixture.h"

namespace {

// $runs and $log record what a block did: "count" adds 1 to the number and "mark" appends "f" to
// the text. The block "self" calls itself through its tag.
const char* kGlobal = R"(<var>
 <node name="$a" type="number" data="1"/>
 <node name="$b" type="number" data="0"/>
 <node name="$c" type="number" data="1"/>
 <node name="$s" type="string" data="abc"/>
 <node name="$e" type="string" data=""/>
 <node name="$n" type="number" data="x"/>
 <node name="$t" type="number" data="10"/>
 <node name="$m" type="number" data="-3"/>
 <node name="$ENDNORMAL" type="number" data="5"/>
 <node name="$ENDGOOD" type="number" data="5"/>
 <node name="$runs" type="number" data="0"/>
 <node name="$log" type="string" data=""/>
</var>
<func>
 <node name="count" data="$runs+1"/>
 <node name="mark" data="$log+f"/>
</func>
<if>
 <node name="all" cond="$a==1"><goto scene="B" page="3"/><func name="mark"/><tag data="#f.count;"/></node>
 <node name="first" cond="$a==1"><goto scene="B"/></node>
 <node name="shadowed" cond="$a==0"><func name="count"/></node>
 <node name="shadowed" cond="$a==1"><func name="count"/></node>
 <node name="self" cond=""><func name="count"/><tag data="#if.self;"/></node>
 <node name="히든엔딩"><func name="count"/></node>
</if>)";

const char* kScenes = R"(<node name="A"><inst><page id="0"/></inst></node>
<node name="B"><inst><page id="0"/><page id="1"/><page id="2"/></inst></node>
<node name="오늘의운세"><inst><page id="0"/></inst></node>)";

class ZmUtillConditions : public VariablesFixture {
protected:
    void SetUp() override {
        start(kGlobal, kScenes);
        // With all three scene fields equal, "A" is the current scene and no jump is pending.
        player->m_strScene = player->m_strSceneNext = player->m_strSceneTmp = "A";
    }
};

// Terms are taken in reading order: "$b==1|$a==1&$c==0" is (false or true) and false, so false. A
// blank after "&" becomes part of the next variable's name, which is then unknown and makes the
// term false; a blank before "&" does no harm. A missing closing bracket is accepted, a surplus
// one is not.
TEST_F(ZmUtillConditions, ConditionsReadLeftToRight) {
    const struct {
        const char* cond;
        bool expected;
    } cases[] = {
        {"", true},
        {"()", true},
        {"$a==1&$b==0", true},
        {"$a==1 & $b==0", false},
        {"$a==1 &$b==0", true},
        {" $a==1", false},
        {"$a==1|$b==1&$c==1", true},
        {"$b==1|$a==1&$c==0", false},
        {"$a==1&($b==1)", false},
        {"$a==1&(($c==1))", true},
        {"$a==1)", false},
        {"($a==1", true},
        {"($a==0)($a==1)", true},
        {"(1)", false},
        {"(1)|$a==1", true},
        {"$a==1#", false},
    };
    for (const auto& c : cases) EXPECT_EQ(utill.QV_Global_If(c.cond), c.expected) << c.cond;
}

// Two numbers compare by value, so 10 > 9 holds although the text "10" sorts before "9"; otherwise
// the texts are compared, which makes "abc" greater than "5". An unknown variable makes a term
// false even with "!=". An empty side counts as 0 against a number. "$n==NaN" is true, which a
// floating-point comparison could never give.
TEST_F(ZmUtillConditions, TermsCompareNumbersOrTexts) {
    const struct {
        const char* term;
        bool expected;
    } cases[] = {
        {"$a>=1", true}, {"$a=>1", true}, {"$a=1", true}, {"$a==1", true}, {"$a!=1", false},
        {"$a<=0", false}, {"$a=<1", true}, {"$a>0", true}, {"$a<1", false}, {"$a", false},
        {"$zz==1", false}, {"$zz!=1", false}, {"$t>9", true}, {"$t<9", false}, {"$m>-5", true},
        {"$s==abc", true}, {"$s<abd", true}, {"$s>5", true}, {"$s<ab", false}, {"$s!=abc", false},
        {"$a!=x", true}, {"$a==x", false}, {"$a>x", false}, {"$a==", false}, {"$b==", true},
        {"$e==0", true}, {"$n==NaN", true}, {"$a==$c", true}, {"$a==$b", false}, {"$a==1==0", true},
        {"$a==1 ", true}, {"$a ==1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(utill.QV_Global_If_One(c.term), c.expected) << c.term;
}

TEST_F(ZmUtillConditions, EndingNamesReadTheSavedFlags) {
    // An ending variable takes its value from the save file, but it must still be declared in the
    // script for the term to hold.
    EXPECT_TRUE(utill.QV_Global_If("$ENDNORMAL==0")) << "the declared 5 is not what counts";
    player->m_pSav->setEndData(1, true);
    EXPECT_TRUE(utill.QV_Global_If("$ENDNORMAL==1&$ENDGOOD==0"));
    EXPECT_FALSE(utill.QV_Global_If("$ENDTRUE==0")) << "not declared";
}

TEST_F(ZmUtillConditions, EveryRandomLiteralDraws) {
    int draws = 0;
    player->m_fnRandom = [&draws] {
        ++draws;
        return 0.0;
    };
    EXPECT_TRUE(utill.QV_Global_If("$a==@1~6|$a==@1~6"));
    // The first term is already true, since a random value of 0 draws the lowest number, 1. The
    // second draw shows that "|" does not skip its right side.
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(utill.QV_Global_If_One("$s!=@1~6")) << "also against a text";
}

TEST_F(ZmUtillConditions, DeeplyNestedGroupsAreFalse) {
    // Without a depth limit, recursion over 100000 brackets could exhaust the stack. Beyond the
    // limit the condition is false, even though the inner term is true.
    const std::string deep = std::string(100000, '(') + "$a==1" + std::string(100000, ')');
    EXPECT_FALSE(utill.QV_Global_If(deep));
    EXPECT_TRUE(utill.QV_Global_If(std::string(10, '(') + "$a==1" + std::string(10, ')')));
}

TEST_F(ZmUtillConditions, BlockJumpsThenRunsItsFunctionAndTags) {
    // The jump does not end the block: its function and its tag still run, so $log and $runs
    // change as well. Script pages count from 1, so page="3" is stored as 2.
    utill.QV_If_Set("all");
    EXPECT_EQ(player->m_strScene, "");
    EXPECT_EQ(player->m_strSceneNext, "B");
    EXPECT_EQ(player->m_iPageNext, 2);
    EXPECT_EQ(text("$log"), "f");
    EXPECT_EQ(number("$runs"), 1);
}

TEST_F(ZmUtillConditions, BlockJumpWithoutPageGoesToTheFirstPage) {
    // The stale 7 shows that a goto without a page writes 0 and does not leave the old value in
    // place.
    player->m_iPageNext = 7;
    utill.QV_If_Set("first");
    EXPECT_EQ(player->m_strSceneNext, "B");
    EXPECT_EQ(player->m_iPageNext, 0);
}

TEST_F(ZmUtillConditions, OnlyTheFirstBlockOfANameCounts) {
    // The first "shadowed" block has a false condition. The second one would raise $runs, but the
    // search ends at the first match.
    utill.QV_If_Set("shadowed");
    EXPECT_EQ(number("$runs"), 0);
}

TEST_F(ZmUtillConditions, MissingBlocksDoNothing) {
    utill.QV_If_Set("");
    utill.QV_If_Set("none");
    EXPECT_EQ(player->m_strScene, "A");
    EXPECT_EQ(number("$runs"), 0);
}

TEST_F(ZmUtillConditions, SelfCallingBlockStopsAtTwentyLevels) {
    utill.QV_If_Set("self");
    // Each level counts once before its tag calls the block again, so 20 runs mean 20 levels. The
    // depth counter must return to 0, or later blocks would start with fewer levels left.
    EXPECT_EQ(number("$runs"), 20);
    EXPECT_EQ(utill.If_Depth, 0);
}

TEST_F(ZmUtillConditions, HiddenEndingWaitsForItsEpisode) {
    // This block has no condition of its own; the saved flag for episode 18 is what holds it back.
    utill.QV_If_Set("히든엔딩");
    EXPECT_EQ(number("$runs"), 0);
    player->m_pSav->setEpData(18, true);
    utill.QV_If_Set("히든엔딩");
    EXPECT_EQ(number("$runs"), 1);
}

TEST_F(ZmUtillConditions, FortuneDrawJumpsToAnOddPage) {
    // The odd pages from 11 to 65 are 28 values. A random value of 0.5 lands 14 steps up, at 11 +
    // 2 * 14 = 39, and the largest double below 1 must still give 65, not 67.
    const struct {
        double random;
        double page;
    } cases[] = {{0, 11}, {0.5, 39}, {1 - 0x1p-53, 65}};
    for (const auto& c : cases) {
        // The previous case left a pending jump, so the cursor is put back into scene "A" before
        // the next draw.
        player->m_strScene = player->m_strSceneNext = player->m_strSceneTmp = "A";
        r = c.random;
        EXPECT_TRUE(utill.QV_If_User("FLAG_GAME3_CHOICE"));
        EXPECT_EQ(player->m_strSceneNext, "오늘의운세");
        EXPECT_EQ(player->m_iPageNext, c.page) << c.random;
    }
    // "all" is a block in the script, but not a name handled by built-in code, so the caller is
    // told that nothing was done.
    EXPECT_FALSE(utill.QV_If_User("all"));
}

}  // namespace
