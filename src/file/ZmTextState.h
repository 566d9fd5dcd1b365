#pragma once
// The text box record, always at depth 0 of the layer table.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/ZmLayer.h"
#include "stage/display/Clip.h"
#include "stage/display/Container.h"
#include "stage/display/TextField.h"

// Where the click cursor was put and what that was worked out from, so a cursor that waits on a
// still page is not placed anew from its text each frame.
struct ZmCursorPlace {
    int64_t lastShown = 0;
    std::string oldText, text, align;
    double fontSize = 0, boxX = 0, boxY = 0, boxWidth = 0;
    stage::TextFormat format;
    double x = 0, y = 0;
};

struct ZmTextState : ZmLayer {
    std::shared_ptr<stage::Container> MyRoot;
    std::shared_ptr<stage::Clip> MyBack;
    std::shared_ptr<stage::Clip> MyHead;
    std::shared_ptr<stage::TextField> MyTest;
    std::shared_ptr<stage::TextField> MyTestCursor;
    std::shared_ptr<stage::TextField> MyText;
    std::shared_ptr<stage::TextField> MyText_Body;
    std::shared_ptr<stage::TextField> MyText_Line;
    std::shared_ptr<stage::Clip> MyMouse;
    int64_t iPosAction = 0;  // typing position, in code points
    int iTagWait = 0;        // 1 while a wait tag holds the text

    // Text box
    // Positions count code points of strText. Sources: ZmPlayer/TextBox.cpp (set-up),
    // ZmPlayer/Typewriter.cpp (the renderer's content branch).
    double iInitAction = -1;  // the instruction set up for; -1 after a page advance, page entry or scene change
    int iAction = 0;          // 0 fading in, 1 typing, 2 typed, 3 closing, 4 fading out or handing over
    double iOrg_X = 0, iOrg_Y = 0, iOrg_Width = 0, iOrg_Height = 0;  // as written, for box continuity
    double iX = 0, iY = 0, iWidth = 0, iHeight = 0;
    uint32_t iColor = 0xFFFFFF;  // RGB
    uint32_t iBgcolor = 0;       // RGB, for box continuity only
    double iLine = 15;
    double iDelta_X = 0, iDelta_Y = 0, iDelta_X_P = 0;  // inset and extra width of the layout
    std::string strAlign = "left";
    double iSpeed = 1;
    double iEvent = 0;
    int iExActive = 0;  // 1 while an interactive widget holds the page
    std::string strOldText;
    std::string strOldColorText;  // the earlier texts' markup, shown above the new text in mode "add"
    std::string strText;
    std::u32string strText32;  // strText as code points, made with it
    std::string strColorText;
    std::string strHead;
    int iEventLine = 1;
    std::vector<std::string> actionTag;  // by position: tags joined by ";"
    std::vector<std::string> colorTag;   // by position: the colour digit
    std::vector<double> MyLineWidth;     // by 1-based line number
    int64_t iPosStart = 0;
    int64_t iPosPast = 0;
    int64_t iPosStartPast = -1;
    double MyText_Now_X = 0, MyText_Now_Y = 0;
    int64_t iPastAction = 0;
    int64_t iPosCount = 0;
    int64_t iTagAction = -1;
    int iTagContinue = 0;
    std::optional<int64_t> iStopTime;  // end of the pause, frame clock
    std::optional<ZmCursorPlace> cursorPlace;
};
