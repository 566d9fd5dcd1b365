// Every message of the installer dialog fits the dialog's text field, measured as the field lays it
// out, and leaves the buttons below it free.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file/Croud/Messages.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"

namespace {

std::string progress(const std::string& tail) {
    return std::string(croudmsg::kProgressHead) + "188/188) " + tail;
}

TEST(CroudDialog, EveryMessageFitsTheTextFieldAboveTheButtons) {
    stage::ClipLibrary clips;
    clips.loadFolder(std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
    const auto dialog = std::dynamic_pointer_cast<stage::Clip>(clips.make("MyCroudMsg"));
    ASSERT_TRUE(dialog);
    auto* field = dialog->childAs<stage::TextField>("MyText");
    ASSERT_NE(field, nullptr);

    using namespace croudmsg;
    const std::vector<std::string> messages = {
        std::string(kNoNetwork),
        std::string(kNoAnswer),
        std::string(kMoving),
        std::string(kSpaceHead) + "2199023255552" + std::string(kSpaceTail),
        std::string(kUpdateNotice),
        std::string(kDownloadOffer),
        std::string(kDownloadNetwork),
        std::string(kStartLine),
        std::string(kServerProblem),
        progress("100%"),
        progress(std::string(kInstalling)),
        progress(std::string(kWriteFailure)),
        std::string(kPreparing),
        std::string(kInitFailure),
        std::string(kLibraryFailure),
    };
    double buttonsTop = 1e9;
    for (const char* name : {"MyExit", "MyOk", "MyDown"}) buttonsTop = std::min(buttonsTop, dialog->child(name)->y());
    EXPECT_LE(field->y() + field->height(), buttonsTop) << "the field ends above the buttons";

    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        field->setHtmlText(message);
        EXPECT_LE(field->textHeight() + 2 * stage::TextField::kGutter, field->height());
        EXPECT_LE(field->textWidth() + 2 * stage::TextField::kGutter, field->width());
    }
}

}  // namespace
