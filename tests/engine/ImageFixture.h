#pragma once
// A scene on the headless stage with loader pictures by name and image instructions issued one by
// one, as the executor stores them.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Picture.h"

class ImageFixture : public SceneFixture {
protected:
    void addLoader(const std::string& name, int width, int height, uint32_t colour = 0xFFFFFFFF) {
        auto picture = stage::Picture::create(width, height, colour);
        ASSERT_TRUE(picture);
        auto bitmap = std::make_shared<stage::Bitmap>(std::make_shared<stage::Picture>(*picture));
        bitmap->setName(name);
        player().m_pResource->addChild(bitmap);
    }
    // Sets an image instruction up in the current scene and stores its record at its depth.
    std::shared_ptr<ZmImageLayer> issue(const std::string& xml) {
        ZmPlayer& p = player();
        docs.emplace_back();
        EXPECT_TRUE(docs.back().load_string(xml.c_str())) << xml;
        auto record = p.QV_Inst_XML_Image(ZmInstNode::of(docs.back().first_child()));
        if (!record) return record;
        const auto depth = static_cast<size_t>(record->iDepth);
        if (p.m_pLayer.size() <= depth) p.m_pLayer.resize(depth + 1);
        p.m_pLayer[depth] = record;
        return record;
    }
    // Frames of scene work with the renderer after it, as the main loop runs them.
    void play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            player().QV_Render_XML();
        }
    }

    std::vector<pugi::xml_document> docs;
};
