#pragma once
// Every named child and frame count the player relies on in the application's clips (res/clips).
// Code that makes a symbol names it in a make("...") call, which the clip checker finds in the
// sources; code that reaches into a made symbol by a child path, casts a child or moves to a frame
// lists it here. The checker (tests/clips) fails when the library lacks any of it.
//
// A child path may hold one numbered range, "MyText{0..6}", standing for MyText0 ... MyText6.

#include <string_view>

enum class ClipNeedKind { Any, Clip, Button, Text };

struct ClipNeed {
    std::string_view symbol;
    std::string_view child;  // "" for the symbol itself
    ClipNeedKind kind = ClipNeedKind::Any;
    int frames = 0;  // at least this many frames (a clip); 0 for no frame need
};

inline constexpr ClipNeed kClipNeeds[] = {
    // Text box.
    {"MyTextbox", "", ClipNeedKind::Clip, 2},
    {"MyHeadbox", "MyName", ClipNeedKind::Text},
    {"MyTextMask", "", ClipNeedKind::Clip},
    {"MyMouse", "", ClipNeedKind::Clip, 19},
    // Choice box.
    {"MySelectBack", "", ClipNeedKind::Clip},
    {"MySelectButton", "", ClipNeedKind::Button},
    {"MySelectCursor", "", ClipNeedKind::Clip},
    // Installer dialog.
    {"MyCroudMsg", "MyText", ClipNeedKind::Text},
    {"MyCroudMsg", "MyExit", ClipNeedKind::Button},
    {"MyCroudMsg", "MyOk", ClipNeedKind::Button},
    {"MyCroudMsg", "MyDown", ClipNeedKind::Button},
    // Signs, covers and the click catcher.
    {"MySkipMode", "", ClipNeedKind::Clip},
    {"MyBlack", "", ClipNeedKind::Clip},
    {"MyCursor", "", ClipNeedKind::Clip},
    {"MyButton", "", ClipNeedKind::Button},
    {"MyLoading", "", ClipNeedKind::Clip, 5},
    // Debug panel.
    {"MyDebug", "", ClipNeedKind::Clip, 2},
    {"MyDebug", "MyVar", ClipNeedKind::Text},
    {"MyDebug", "MyData", ClipNeedKind::Text},
    // Menu: play bar and system menu.
    {"MyMenu", "MyMainBase", ClipNeedKind::Clip},
    {"MyMenu", "MyMainBase.MyMainBtn", ClipNeedKind::Button},
    {"MyMenu", "MyMainBase.MySkipBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem", ClipNeedKind::Clip},
    {"MyMenu", "MySystem.MyPreBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyHelpBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MySaveBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyLoadBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyOptionBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyTitleBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyExtraBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyDataBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyBackBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyAutoBtn", ClipNeedKind::Button},
    {"MyMenu", "MySystem.MyAuto", ClipNeedKind::Clip, 2},
    // Menu: backlog and help.
    {"MyMenu", "MyPre.MyLog", ClipNeedKind::Clip},
    {"MyMenu", "MyPre.MyLog.MyText{0..6}", ClipNeedKind::Text},
    {"MyMenu", "MyPre.MyLog.MyPlay{0..6}", ClipNeedKind::Button},
    {"MyMenu", "MyHelp.MyCheat", ClipNeedKind::Button},
    // Menu: options.
    {"MyMenu", "MyOption.MySpeed{1..3}", ClipNeedKind::Button},
    {"MyMenu", "MyOption.MySpeed", ClipNeedKind::Clip, 3},
    {"MyMenu", "MyOption.MyEvent{1..2}", ClipNeedKind::Button},
    {"MyMenu", "MyOption.MyEvent", ClipNeedKind::Clip, 2},
    {"MyMenu", "MyOption.MyResource{1..2}", ClipNeedKind::Button},
    {"MyMenu", "MyOption.MyResource", ClipNeedKind::Clip, 2},
    {"MyMenu", "MyOption.MyLow{1..2}", ClipNeedKind::Button},
    {"MyMenu", "MyOption.MyLow", ClipNeedKind::Clip, 2},
    {"MyMenu", "MyOption.MySoundBtn", ClipNeedKind::Button},
    {"MyMenu", "MyOption.MyBGage", ClipNeedKind::Clip},
    {"MyMenu", "MyOption.MyFGage", ClipNeedKind::Clip},
    {"MyMenu", "MyOption.MyGHGage", ClipNeedKind::Clip},
    {"MyMenu", "MyOption.MyYUGage", ClipNeedKind::Clip},
    {"MyMenu", "MyOption.MyETGage", ClipNeedKind::Clip},
    {"MyMenu", "MyOption.MyEX1Gage", ClipNeedKind::Clip},
    // Menu: save and load.
    {"MyMenu", "MySave.MyTitle{1..6}", ClipNeedKind::Text},
    {"MyMenu", "MySave.MyTime{1..6}", ClipNeedKind::Text},
    {"MyMenu", "MySave.MySlot{1..6}", ClipNeedKind::Clip},
    {"MyMenu", "MySave.MySkin{1..6}", ClipNeedKind::Clip},
    {"MyMenu", "MySave.MyNode{1..6}", ClipNeedKind::Button},
    {"MyMenu", "MySave.MyPage", ClipNeedKind::Clip, 6},
    {"MyMenu", "MySave.MyPre", ClipNeedKind::Button},
    {"MyMenu", "MySave.MyNext", ClipNeedKind::Button},
    {"MyMenu", "MyLoad.MyTitle{1..6}", ClipNeedKind::Text},
    {"MyMenu", "MyLoad.MyTime{1..6}", ClipNeedKind::Text},
    {"MyMenu", "MyLoad.MySlot{1..6}", ClipNeedKind::Clip},
    {"MyMenu", "MyLoad.MySkin{1..6}", ClipNeedKind::Clip},
    {"MyMenu", "MyLoad.MyNode{1..6}", ClipNeedKind::Button},
    {"MyMenu", "MyLoad.MyPage", ClipNeedKind::Clip, 6},
    {"MyMenu", "MyLoad.MyPre", ClipNeedKind::Button},
    {"MyMenu", "MyLoad.MyNext", ClipNeedKind::Button},
    // Menu: tips and achievements.
    {"MyMenu", "MyData", ClipNeedKind::Clip, 2},
    {"MyMenu", "MyData.MySlot{0..9}.MyNumber", ClipNeedKind::Text},
    {"MyMenu", "MyData.MySlot{0..9}.MyText", ClipNeedKind::Text},
    {"MyMenu", "MyData.MyBtn", ClipNeedKind::Button},
    {"MyMenu", "MyData.MyPre", ClipNeedKind::Button},
    {"MyMenu", "MyData.MyNext", ClipNeedKind::Button},
    {"MyMenu", "MyData.MyPage", ClipNeedKind::Clip, 3},
    {"MyMenu", "MyData.MyTitle", ClipNeedKind::Text},
    {"MyMenu", "MyData.MyText", ClipNeedKind::Text},
    {"MyMenu", "MyData.MyImg", ClipNeedKind::Clip, 25},
    {"MyMenu", "MyData.MyBackBtn", ClipNeedKind::Button},
    {"MyMenu", "MyAchieve.MySlot{0..4}.MyNumber", ClipNeedKind::Text},
    {"MyMenu", "MyAchieve.MySlot{0..4}.MyTitle", ClipNeedKind::Text},
    {"MyMenu", "MyAchieve.MySlot{0..4}.MyCond", ClipNeedKind::Text},
    {"MyMenu", "MyAchieve.MySlot{0..4}.MyRes", ClipNeedKind::Text},
    {"MyMenu", "MyAchieve.MyPre", ClipNeedKind::Button},
    {"MyMenu", "MyAchieve.MyNext", ClipNeedKind::Button},
    {"MyMenu", "MyAchieve.MyPage", ClipNeedKind::Clip, 3},
    // Menu: extras hub and galleries.
    {"MyMenu", "MyCG", ClipNeedKind::Clip, 6},
    {"MyMenu", "MyCG.MyCGBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MySceneBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyTipsBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyVoiceBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyEndingBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyStoryBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyArchvBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyStory{1..6}Btn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MySlot{0..5}", ClipNeedKind::Clip, 7},
    {"MyMenu", "MyCG.MySlot{0..5}.MyTitle", ClipNeedKind::Text},
    {"MyMenu", "MyCG.MySlot{0..9}.MyText", ClipNeedKind::Text},
    {"MyMenu", "MyCG.MySlot{0..9}.MyNumber", ClipNeedKind::Text},
    {"MyMenu", "MyCG.MySlot{0..9}.MyDown", ClipNeedKind::Any},
    {"MyMenu", "MyCG.MyBtn", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyPre", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyNext", ClipNeedKind::Button},
    {"MyMenu", "MyCG.MyPage", ClipNeedKind::Clip, 5},
    // Menu: viewer and notice banner.
    {"MyMenu", "MyImg", ClipNeedKind::Clip},
    {"MyMenu", "MyNotice.MyText1", ClipNeedKind::Text},
    // Confirmation dialog.
    {"MyExit", "MyTitle", ClipNeedKind::Text},
    {"MyExit", "MyDetail", ClipNeedKind::Text},
    {"MyExit", "MyTip", ClipNeedKind::Clip},
    {"MyExit", "MyYes", ClipNeedKind::Button},
    {"MyExit", "MyNo", ClipNeedKind::Button},
    // Particles.
    {"particle_light", "", ClipNeedKind::Clip},
    {"particle_snow", "", ClipNeedKind::Clip},
    {"particle_rain", "", ClipNeedKind::Clip},
    {"particle_flower", "", ClipNeedKind::Clip},
};
