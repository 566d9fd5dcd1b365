#pragma once
// A full player on the headless stage whose text box is driven directly: a content instruction is
// set up from XML and the renderer runs once per frame on the virtual clock.

#include <string>

#include <pugixml.hpp>

#include "StartupFixture.h"
#include "file/ZmUtill.h"

class TextBoxFixture : public StartupFixture {
protected:
    void SetUp() override {
        writePackage(application() / "test.zm");
        writeFile(application() / "text.xml", "<txscript><text size=\"20\"/></txscript>");
        start();
        player().m_strScene = "play";
    }

    ZmTextState& text() { return *player().m_pText; }

    void setUp(const std::string& attributes, const std::string& data) {
        const std::string xml = "<content " + attributes + "><text data=\"" + data + "\"/></content>";
        ASSERT_TRUE(instruction.load_string(xml.c_str())) << xml;
        player().QV_Set_Text(ZmInstNode::of(instruction.first_child()));
    }
    // One frame: the clock moves on, then the renderer runs.
    void frame() {
        harness.runFrames(1);
        player().getNowTime();
        player().QV_Render_XML();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the text waits on the click catcher or has finished; false after the limit.
    bool untilWaiting(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (player().m_pEvent->visible() || text().iStartAction == 0) return true;
            frame();
        }
        return false;
    }
    // A tap that reaches the scene: the press on the catcher, then the recogniser's tap.
    void tapCatcher() {
        harness.tap(640, 500);
    }

    pugi::xml_document instruction;
};
