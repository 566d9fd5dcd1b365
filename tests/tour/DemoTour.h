/*
 * Drives a player through a script of recorded input and compares what it shows with a list of
 * Steps. SetUp copies the application, starts the server, then the player, then loads the script.
 * For each Step a test calls runUntil, seen, check and keep in that order, and writeContactSheet
 * once after the last. All of them share the harness, whose clock only moves forward.
 */
#pragma once
// The demo tour's fixture: the built demo application against its media server in-process, in fresh
// folders, replaying tests/tour/demo-tour.txt as the program's headless run does (the clock stands
// while a download is out). It reads what the tree shows in the tour's terms and keeps small
// pictures of the stage for one contact sheet in <build>/tour/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZelmorPlayer.h"
#include "media-server/MediaServer.h"
#include "stage/app/InputScript.h"
#include "stage/display/TextField.h"
#include "stage/picture/Codec.h"
#include "stage/picture/Reduce.h"
#include "stage/sys/Files.h"
#include "support/Harness.h"

namespace tour {

namespace fs = std::filesystem;

inline const fs::path kServed = ZELMOR_BINARY_DIR "/demo/server";
inline const fs::path kDemoApp = ZELMOR_BINARY_DIR "/demo/app";
inline const fs::path kTourInput = ZELMOR_SOURCE_DIR "/tests/tour/demo-tour.txt";
inline const fs::path kOut = ZELMOR_BINARY_DIR "/tour";
constexpr const char* kPlayer = "ZelmorPlayer.ZmPlayer";

// What a player sees at one moment, in the terms the steps are written in.
struct Seen {
    std::string scene;
    int page = 0;
    std::string panel;  // the open panels and dialogs joined by "+"; "MySystem" for the bare system menu
    std::vector<std::string> texts;
};

// One expectation at a moment of the harness clock. Steps must be listed by rising ms, because
// runUntil returns at once for a time already past.
struct Step {
    int64_t ms;
    const char* scene;
    int page;
    const char* panel;
    std::vector<const char*> texts;  // each a part of one visible text
    const char* shot = nullptr;      // also kept as a picture of its own under this name
};

// Looks at the node's own state only, not at its parents'; collectTexts covers those by not
// descending into a hidden node.
inline bool shown(const stage::Node& node) { return node.visible() && node.alpha() > 0; }

// The comparisons are strict, so a node that merely touches an edge is off the stage: at x = -100
// with a width of 100 it does not count.
inline bool onStage(const stage::Node& node) {
    const stage::Rect r = node.bounds(nullptr);
    return r.x < stage::Stage::kWidth && r.y < stage::Stage::kHeight && r.x + r.width > 0 && r.y + r.height > 0;
}

// Walks the tree depth first in child order. A hidden container ends the walk there, so texts
// below it are left out even if they are visible themselves.
inline void collectTexts(const stage::Node& node, std::vector<std::string>& texts) {
    if (!shown(node)) return;
    if (const auto* field = dynamic_cast<const stage::TextField*>(&node);
        field && !field->text().empty() && onStage(*field)) {
        texts.push_back(field->text());
    }
    if (const auto* container = dynamic_cast<const stage::Container*>(&node)) {
        for (const auto& child : container->children()) collectTexts(*child, texts);
    }
}

inline std::string describe(const Seen& seen) {
    std::ostringstream out;
    out << "scene \"" << seen.scene << "\" page " << seen.page << " panel \"" << seen.panel << "\" texts";
    for (const std::string& text : seen.texts) out << " [" << text << "]";
    return out.str();
}

class DemoTour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kServed)) << "the demo_server target lays out " << kServed;
        fs::copy(kDemoApp, harness.app().folders().application, fs::copy_options::recursive);
        server_ = std::make_unique<mediaserver::MediaServer>(mediaserver::MediaServerConfig{kServed, 0, 0, {}, {}},
                                                             log_);
        // The server must be running before startPlayer, which builds the player's address from
        // the server's port.
        ASSERT_TRUE(server_->start());
        // An ASSERT inside startPlayer leaves only that function; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(startPlayer());
        stage::InputScript tour = stage::loadInputScript(kTourInput);
        ASSERT_FALSE(tour.error) << *tour.error;
        harness.app().setScript(std::move(tour.events));
        fs::create_directories(kOut);
    }
    void TearDown() override {
        // Also runs when SetUp stopped early, so entry_ may still be null. The player goes before
        // the server it talks to.
        if (entry_) harness.root().removeChild(entry_.get());
        entry_.reset();
        server_.reset();
    }

    void startPlayer() {
        entry_ = std::make_shared<ZelmorPlayer>(harness.app(), harness.app().folders().application / "res",
                                                "http://127.0.0.1:" + std::to_string(server_->port()),
                                                [](const std::string&) {});
        harness.root().addChild(entry_);
        ASSERT_TRUE(entry_->pPlayer) << "the demo package opens";
    }
    // The player ends and starts again on the same folders, as the program's next run would.
    void restart() {
        // The old player is detached and released before the new one is built, since both work on
        // the same folders.
        harness.root().removeChild(entry_.get());
        entry_.reset();
        ASSERT_NO_FATAL_FAILURE(startPlayer());
    }

    void runUntil(int64_t ms) {
        while (harness.nowMs() < ms) harness.app().run(1);
    }

    Seen seen() {
        // Must come before the local string named player, which hides the method of that name for
        // the rest of the function.
        Seen now{player().getScene(), static_cast<int>(player().getPage()), {}, {}};
        const std::string player = kPlayer;
        std::vector<std::string> open;
        // The order of this list is the order in the joined string, with the dialogs always after
        // the panels, so Steps must spell it the same way: "MyCG+MyImg", "MyCG+MyExit".
        for (const char* panel : {"MyPre", "MyHelp", "MyOption", "MySave", "MyLoad", "MyData", "MyAchieve", "MyCG",
                                  "MyImg"}) {
            if (shown(harness.node(player + ".MyMenu." + panel))) open.emplace_back(panel);
        }
        // The system menu is judged by position, not visibility: any x other than exactly 1280
        // counts as open. It is reported only when none of the panels above is.
        if (open.empty() && harness.node(player + ".MyMenu.MySystem").x() != 1280) open.emplace_back("MySystem");
        for (const char* dialog : {"MyExit", "MyCroudMsg"}) {
            if (shown(harness.node(player + "." + dialog))) open.emplace_back(dialog);
        }
        for (const std::string& name : open) now.panel += (now.panel.empty() ? "" : "+") + name;
        collectTexts(harness.root(), now.texts);
        return now;
    }

    // Uses EXPECT throughout, so one wrong step reports all its differences and the tour goes on.
    // Texts beyond the listed ones are no failure.
    void check(const Step& step, const Seen& now) {
        SCOPED_TRACE("at " + std::to_string(step.ms) + " ms: " + describe(now));
        EXPECT_EQ(now.scene, step.scene);
        EXPECT_EQ(now.page, step.page);
        EXPECT_EQ(now.panel, step.panel);
        for (const char* part : step.texts) {
            EXPECT_TRUE(std::any_of(now.texts.begin(), now.texts.end(),
                                    [&](const std::string& text) { return text.find(part) != std::string::npos; }))
                << "no visible text holds \"" << part << "\"";
        }
    }

    void keep(const Step& step) {
        stage::Picture stage = harness.picture();
        if (step.shot) writePng(kOut / (std::string(step.shot) + ".png"), stage, 480, 270);
        // A picture that cannot be reduced is left out, and later cells then move up one place.
        if (auto small = stage::reduced(stage, kCellWidth, kCellHeight)) cells_.push_back(std::move(*small));
    }

    void writeContactSheet() {
        // Rounds up, so 25 cells in 6 columns take (25 + 5) / 6 = 5 rows.
        const int rows = (static_cast<int>(cells_.size()) + kColumns - 1) / kColumns;
        // Each cell brings the gap before it, and the extra kGap closes the right and bottom
        // edges: 6 * 260 + 4 = 1564 wide. At least one row keeps the sheet from having no cell
        // area when nothing was kept.
        auto sheet = stage::Picture::create(kColumns * (kCellWidth + kGap) + kGap,
                                            std::max(rows, 1) * (kCellHeight + kGap) + kGap, 0xFF202020);
        ASSERT_TRUE(sheet);
        for (size_t i = 0; i < cells_.size(); ++i) {
            const int column = static_cast<int>(i) % kColumns;
            const int row = static_cast<int>(i) / kColumns;
            // Cell 7 is column 1, row 1, and lands at (4 + 260, 4 + 148) = (264, 152).
            sheet->copyPixels(cells_[i], cells_[i].rect(),
                              {kGap + column * (kCellWidth + kGap), kGap + row * (kCellHeight + kGap)}, false);
        }
        EXPECT_TRUE(stage::files::writeWhole(kOut / "contact-sheet.png", stage::encodePng(*sheet)));
    }

    static void writePng(const fs::path& file, const stage::Picture& picture, int width, int height) {
        auto small = stage::reduced(picture, width, height);
        ASSERT_TRUE(small);
        EXPECT_TRUE(stage::files::writeWhole(file, stage::encodePng(*small))) << file;
    }

    static constexpr int kColumns = 6;
    static constexpr int kCellWidth = 256;
    static constexpr int kCellHeight = 144;
    static constexpr int kGap = 4;

    stage::test::Harness harness;
    // Valid only after startPlayer has succeeded. Do not hold the reference across restart(),
    // which replaces the object.
    ZmPlayer& player() { return *entry_->pPlayer; }

private:
    // Declared before server_, which is given this stream, so it is destroyed after the server.
    std::ostringstream log_;
    std::unique_ptr<mediaserver::MediaServer> server_;
    std::shared_ptr<ZelmorPlayer> entry_;
    std::vector<stage::Picture> cells_;
};

}  // namespace tour
