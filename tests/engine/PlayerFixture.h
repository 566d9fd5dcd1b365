#pragma once
// A player on made-up folders with a script given as text; nothing of the display tree is built.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture()
        : player(std::make_shared<ZmPlayer>(stage::Folders{"/app", "/store/", "/docs"})), utill(*player->m_pUtill) {}

    void loadScript(const std::string& xml) {
        ASSERT_TRUE(player->qvscript.load_string(xml.c_str())) << xml;
        utill.setXML(player->qvscript);
    }

    std::shared_ptr<ZmPlayer> player;
    ZmUtill& utill;
};
