// The setters refresh the debug variable panel while it is open on the variable they set.

#include "MainLoopFixture.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"

namespace {

class VariablesDebugPanel : public MainLoopFixture {
protected:
    void SetUp() override {
        makePlayer();
        player->m_bDebug = true;
        player->addDebugPanel();
        player->m_pVar = {{"$a", "number", "5", "", 5}, {"$b", "string", "", "hi", 0}};
    }
    std::string shown() const { return dynamic_cast<stage::TextField*>(player->m_pDebug->find("MyData"))->text(); }
};

TEST_F(VariablesDebugPanel, ShowsTheNewValueOfTheWatchedVariable) {
    ZmUtill& utill = *player->m_pUtill;
    player->onDebug(10);  // open
    player->onDebug(80);  // watch $a
    ASSERT_EQ(shown(), "5");
    utill.QV_Set_Var_Data_Number(0, 2.5, false);
    EXPECT_EQ(shown(), "2.5");
    utill.QV_Set_Var_Data_String(1, "other");
    EXPECT_EQ(shown(), "2.5") << "another variable";
    player->onDebug(10);  // closed: the field is not on the first frame
    utill.QV_Set_Var_Data_Number(0, 9);
    EXPECT_EQ(player->m_pDebug->find("MyData"), nullptr);
}

}  // namespace
