// The demo's scenario as written: what the player makes of it shows as the script means it.

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

pugi::xml_node loaded(pugi::xml_document& document, const char* file) {
    const std::string path = std::string(ZELMOR_SOURCE_DIR "/demo/") + file;
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    return document.first_child();
}

std::vector<pugi::xml_node> contentsOf(pugi::xml_node scene) {
    std::vector<pugi::xml_node> contents;
    for (const pugi::xml_node page : scene.child("inst").children("page"))
        for (const pugi::xml_node content : page.children("content")) contents.push_back(content);
    return contents;
}

// An image's x and y are its top-left corner.
TEST(DemoScript, TheIntroLogoStandsInTheMiddleOfTheStage) {
    pugi::xml_document script, art;
    const pugi::xml_node logo = loaded(script, "script.xml")
                                    .child("scene")
                                    .find_child_by_attribute("node", "name", "intro")
                                    .child("inst")
                                    .child("page")
                                    .find_child_by_attribute("image", "name", "logo");
    ASSERT_TRUE(logo);
    const pugi::xml_node picture = loaded(art, "art.xml").find_child_by_attribute("picture", "name", "logo.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(logo.attribute("x").as_double() + picture.attribute("width").as_double() / 2, 640);
    EXPECT_EQ(logo.attribute("y").as_double() + picture.attribute("height").as_double() / 2, 360);
}

// Neighbouring texts in the same place share the box only when both write all six attributes
// alike; a text that leaves out `line` or `width` fades the box out and in again.
TEST(DemoScript, TextsInOneSceneShareTheBoxAndCarryNoStrayMarks) {
    pugi::xml_document script;
    for (const pugi::xml_node scene : loaded(script, "script.xml").child("scene").children("node")) {
        const std::vector<pugi::xml_node> contents = contentsOf(scene);
        for (size_t i = 0; i < contents.size(); ++i) {
            const std::string data = contents[i].child("text").attribute("data").value();
            EXPECT_EQ(data.find("#p;"), std::string::npos) << data;
            if (i == 0) continue;
            const pugi::xml_node a = contents[i - 1], b = contents[i];
            if (std::string(a.attribute("x").value()) != b.attribute("x").value() ||
                std::string(a.attribute("y").value()) != b.attribute("y").value())
                continue;
            for (const char* attr : {"line", "width"}) {
                EXPECT_TRUE(a.attribute(attr) && b.attribute(attr)) << scene.attribute("name").value() << " " << data;
            }
            for (const char* attr : {"line", "width", "height", "bgcolor"}) {
                EXPECT_STREQ(a.attribute(attr).value(), b.attribute(attr).value()) << data;
            }
        }
    }
}

// A line with a speaker plays its voice only when its page comment names one ("@g=101").
TEST(DemoScript, EverySpokenLineHasItsVoice) {
    pugi::xml_document script;
    const std::regex voiceComment("@(g|y|m)=[1-9][0-9]*");
    int spoken = 0;
    for (const pugi::xml_node scene : loaded(script, "script.xml").child("scene").children("node")) {
        for (const pugi::xml_node page : scene.child("inst").children("page")) {
            for (const pugi::xml_node content : page.children("content")) {
                const std::string data = content.child("text").attribute("data").value();
                if (!data.starts_with("#t=") || data.starts_with("#t=;")) continue;
                ++spoken;
                EXPECT_TRUE(std::regex_match(page.attribute("comment").value(), voiceComment))
                    << scene.attribute("name").value() << " page " << page.attribute("id").value() << ": " << data;
            }
        }
    }
    EXPECT_GT(spoken, 20);
}

// The picture gallery fills only from pictures whose script object is a record's key.
TEST(DemoScript, EveryEventPictureOfTheGalleryIsShownByALayer) {
    pugi::xml_document script;
    const pugi::xml_node root = loaded(script, "script.xml");
    std::ifstream table(ZELMOR_SOURCE_DIR "/res/tables/cg.txt");
    int records = 0;
    for (std::string record; std::getline(table, record); ++records) {
        const std::string key = record.substr(4, record.find("##", 4) - 4);
        bool shown = false;
        for (const pugi::xml_node scene : root.child("scene").children("node"))
            shown = shown || scene.child("layer").find_child_by_attribute("layer", "object", key.c_str());
        EXPECT_TRUE(shown) << key;
    }
    EXPECT_EQ(records, 6);
}

}  // namespace
