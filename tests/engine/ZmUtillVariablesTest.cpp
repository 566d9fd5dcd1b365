/*
 * Runs the script's variables through their whole life: filling the table from declarations,
 * calculating with statements and functions, reading values as text or number, and resetting. Each
 * variable keeps a text and a number side by side, and its type decides which one a statement
 * changes and which one a reader gets. Clear flags are a special case, tied in both directions to
 * the endings in the player's save data.
 */
#include <cmath>
#include <limits>

#include "VariablesFixture.h"

namespace {

// Indexes follow the order of the nodes, 0 to 8, and the second $a takes a place of its own. The
// tests rely on these positions and on the starting values.
const char* kVars = R"(<var>
 <node name="$a" type="number" data="7"/>
 <node name="$b" type="string" data="5"/>
 <node name="$s" type="string" data="ab"/>
 <node name="$u" type="other" data="3"/>
 <node name="$x" type="number" data="x"/>
 <node name="$e" type="number"/>
 <node name="$1부클리어" type="number" data="1"/>
 <node name="$샛별이진엔딩클리어" type="number" data="0"/>
 <node name="$a" type="number" data="99"/>
</var>
<func>
 <node name="f" data="$a=1;$b+$a;"/>
 <node name="twice" data="$a=1"/>
 <node name="twice" data="$a+2"/>
</func>)";

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ZmUtillVariables : public VariablesFixture {
protected:
    void SetUp() override { start(kVars); }
};

TEST_F(ZmUtillVariables, FillingReadsTheDeclarationsInOrder) {
    ASSERT_EQ(utill.QV_Get_Var_Num(), 9u);
    EXPECT_EQ(utill.QV_Get_Var_Name(2), "$s");
    EXPECT_EQ(utill.QV_Get_Var_Type(3), "other");
    EXPECT_EQ(number("$a"), 7);
    EXPECT_EQ(text("$b"), "5");
    EXPECT_EQ(number("$b"), 5);
    // Data that is no number gives NaN, while a missing data attribute, as in $e below, gives 0
    // and an empty text.
    EXPECT_TRUE(std::isnan(number("$x")));
    EXPECT_EQ(number("$e"), 0);
    EXPECT_EQ(text("$e"), "");
    EXPECT_EQ(id("$a"), 0) << "the first of two records of one name";
    // Lookup is case sensitive, and the $ is part of the name.
    EXPECT_EQ(id("$A"), -1);
    EXPECT_EQ(id("a"), -1);
}

TEST_F(ZmUtillVariables, ValueAsTextDependsOnTheType) {
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$s")), "ab");
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$a")), "7");
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$x")), "NaN");
    utill.QV_Cal_Var("$u=hello");
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$u")), "3") << "an untyped variable is text to statements, a number to readers";
    utill.QV_Set_Var_Data_Number(id("$a"), 0.25);
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$a")), "0.25");
    utill.QV_Set_Var_Data_Number(id("$a"), -kInf);
    EXPECT_EQ(utill.QV_Get_Var_Data(id("$a")), "-Infinity");
}

TEST_F(ZmUtillVariables, IndexOutsideTheTableReadsNothingAndSetsNothing) {
    // The nine records end at index 8, so -1 and 9 lie just outside on either side.
    for (int64_t index : {int64_t{-1}, int64_t{9}}) {
        EXPECT_EQ(utill.QV_Get_Var_Name(index), "");
        EXPECT_EQ(utill.QV_Get_Var_Data(index), "");
        EXPECT_TRUE(std::isnan(utill.QV_Get_Var_Data_Number(index)));
        utill.QV_Set_Var_Data_Number(index, 3);
        utill.QV_Set_Var_Data_String(index, "3");
    }
    EXPECT_EQ(utill.QV_Get_Var_Num(), 9u);
}

TEST_F(ZmUtillVariables, NumberStatements) {
    const struct {
        const char* statement;
        double random;
        // The operator must follow the name directly and be a single one: $a = 1 and $a+=1 change
        // nothing, whereas a minus sign after = is part of the number. In a range both bounds can
        // come up; the largest double below 1 must still give 6, not 7.
        double expected;  // $a after the statement, from 7
    } cases[] = {
        {"$a%2", 0, 1},
        {"$a/2", 0, 3.5},
        {"$a-$a", 0, 0},
        {"$a*$b", 0, 35},
        {"$a+1.5", 0, 8.5},
        {"$a=@3~3", 0.7, 3},
        {"$a=@1~6", 0, 1},
        {"$a=@1~6", 1 - 0x1p-53, 6},
        {"$a=@6~1", 0, 6},
        {"$a=@5", 0.5, kNaN},
        {"$a=x", 0, kNaN},
        {"$a=-5", 0, -5},
        {"$a+=1", 0, 7},
        {"$a = 1", 0, 7},
        {"$a=1 ", 0, 1},
        {"$a=", 0, 0},
        {"$a--5", 0, 7},
        {"$a=1=2", 0, 1},
        {"$a/0", 0, kInf},
        {"$a%0", 0, kNaN},
        {"$a=$b", 0, 5},
        {"$a=$x", 0, kNaN},
        {"$a", 0, 7},
        {"", 0, 7},
        {"$zz=1", 0, 7},
    };
    for (const auto& c : cases) {
        // Start each case from 7 again, as the statement before has changed $a.
        utill.QV_Reset_Var();
        r = c.random;
        utill.QV_Cal_Var(c.statement);
        const double got = number("$a");
        // NaN is unequal to itself, so EXPECT_EQ could not check it.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.statement << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.statement;
        }
    }
}

TEST_F(ZmUtillVariables, RemainderKeepsTheDividendsSign) {
    utill.QV_Set_Var_Data_Number(id("$a"), -7);
    // -7 = -2 * 3 - 1, so the remainder is -1; a remainder that took the divisor's sign would be
    // 2.
    utill.QV_Cal_Var("$a%3");
    EXPECT_EQ(number("$a"), -1);
}

TEST_F(ZmUtillVariables, TextStatements) {
    const struct {
        const char* statement;
        const char* expected;  // $s after the statement, from "ab"
    } cases[] = {
        {"$s+cd", "abcd"},
        {"$s=xy", "xy"},
        {"$s=@1~6", "@1~6"},
        {"$s*2", "ab"},
        {"$s-2", "ab"},
        {"$s/2", "ab"},
        {"$s%2", "ab"},
        {"$s=", ""},
        {"$s+$b", "ab5"},
        {"$s=$a", "7"},
        {"$s = x", "ab"},
    };
    for (const auto& c : cases) {
        utill.QV_Reset_Var();
        utill.QV_Cal_Var(c.statement);
        EXPECT_EQ(text("$s"), c.expected) << c.statement;
    }
}

TEST_F(ZmUtillVariables, TextOperandOfANumberVariableIsItsTextNotItsNumber) {
    // This changes the number of $a to 9 but leaves its text at 7, and the text is what $s
    // receives.
    utill.QV_Cal_Var("$a=9");
    utill.QV_Cal_Var("$s=$a");
    EXPECT_EQ(text("$s"), "7");
}

TEST_F(ZmUtillVariables, ResetRestoresTheInitialValues) {
    utill.QV_Cal_Var("$a=1");
    utill.QV_Cal_Var("$s+z");
    utill.QV_Reset_Var();
    EXPECT_EQ(number("$a"), 7);
    EXPECT_EQ(text("$s"), "ab");
}

TEST_F(ZmUtillVariables, FunctionRunsEveryStatementAndSkipsEmptyPieces) {
    // The ; at the end of f leaves an empty last piece, which must not run as a statement.
    utill.QV_Func_Set("f");
    EXPECT_EQ(number("$a"), 1);
    EXPECT_EQ(text("$b"), "57") << "a text target takes a number variable's text, its initial one here";
}

TEST_F(ZmUtillVariables, FunctionNodesOfOneNameJoinEndToEnd) {
    // No ; is put between the nodes, so the end of one and the start of the next form a single
    // statement.
    EXPECT_EQ(utill.QV_Get_Func_Data("twice", "data"), "$a=1$a+2");
    utill.QV_Func_Set("twice");
    EXPECT_TRUE(std::isnan(number("$a"))) << "one statement $a=1$a+2 whose operand is no number";
}

TEST_F(ZmUtillVariables, UnknownOrEmptyFunctionDoesNothing) {
    utill.QV_Func_Set("");
    utill.QV_Func_Set("none");
    EXPECT_EQ(utill.QV_Get_Func_Data("none", "data"), "");
    EXPECT_EQ(number("$a"), 7);
}

TEST_F(ZmUtillVariables, ClearFlagsArePinnedToTheSavedEndingsWhateverTheScriptDeclares) {
    EXPECT_EQ(number("$1부클리어"), 0) << "declared 1, ending 1 not set";
    EXPECT_EQ(text("$1부클리어"), "0");
    // The save data alone does not move the flag; the reset that follows reads the ending again
    // and sets both number and text.
    player->m_pSav->setEndData(2, true);
    utill.QV_Reset_Var();
    EXPECT_EQ(number("$샛별이진엔딩클리어"), 1);
    EXPECT_EQ(text("$샛별이진엔딩클리어"), "1");
    EXPECT_EQ(number("$1부클리어"), 0);

    player->m_pVar.clear();
    utill.QV_Init_Var();
    EXPECT_EQ(number("$샛별이진엔딩클리어"), 1) << "also at a new fill";
}

TEST_F(ZmUtillVariables, SettingAClearFlagToOneCountsItsEndingEveryTime) {
    const int64_t flag = id("$1부클리어");
    utill.QV_Cal_Var("$1부클리어=1");
    EXPECT_EQ(player->m_pSav->getEndNumber(1), 1);
    // Each write of 1 counts, even when the flag is 1 already, and by whichever way it arrives: a
    // statement, a number or a text. The value 2 further down does not count.
    utill.QV_Set_Var_Data_Number(flag, 1, false);
    EXPECT_EQ(player->m_pSav->getEndNumber(1), 2) << "also without the tip search";
    utill.QV_Set_Var_Data_String(flag, "1");
    EXPECT_EQ(player->m_pSav->getEndNumber(1), 3);
    utill.QV_Set_Var_Data_Number(flag, 2);
    EXPECT_EQ(player->m_pSav->getEndNumber(1), 3);
    EXPECT_EQ(player->m_pVar[static_cast<size_t>(flag)].strInit, "1");
    // The flag comes back as 1 from the saved ending, neither the 0 it started with nor the 2 just
    // written.
    utill.QV_Reset_Var();
    EXPECT_EQ(number("$1부클리어"), 1) << "the ending is now set";
}

TEST_F(ZmUtillVariables, SubstitutionUsesTheValueAsText) {
    // The statement changes the number, and substitution must show the new 3.5, not the declared
    // text 7.
    utill.QV_Cal_Var("$a/2");
    EXPECT_EQ(utill.QV_Replace_Var("[$a;|$s;|$x;]"), "[3.5|ab|NaN]");
}

}  // namespace
