/*
 * Compares the dump of a small display tree with the exact expected text, one line per node and
 * two spaces of indent per level.
 */
#include <gtest/gtest.h>

#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"
#include "stage/display/TreeDump.h"

namespace stage {
namespace {

TEST(TreeDump, ListsEveryNodeIndentedByDepthWithKindPlaceVisibilityAlphaAndText) {
    auto root = std::make_shared<Container>();
    root->setName("Root");
    auto clip = std::make_shared<Clip>();
    clip->setName("MyText");
    clip->setPosition(640, 360.5);
    clip->setVisible(false);
    auto field = std::make_shared<TextField>();
    field->setName("MyName");
    field->setAlpha(0.25);
    field->setText("Say \"hi\"\nthen go");
    clip->addChild(field);
    auto button = std::make_shared<Button>();
    button->setUpState(std::make_shared<Container>());  // states are not listed
    root->addChild(clip);
    root->addChild(button);

    // A node without a name is printed as a dash. Quotes and line breaks in a field's text are
    // escaped, which keeps the field on a single line of the dump.
    EXPECT_EQ(dumpTree(*root),
              "Root Container (0, 0) visible alpha 1\n"
              "  MyText Clip (640, 360.5) hidden alpha 1\n"
              "    MyName TextField (0, 0) visible alpha 0.25 text \"Say \\\"hi\\\"\\nthen go\"\n"
              "  - Button (0, 0) visible alpha 1\n");
}

}  // namespace
}  // namespace stage
