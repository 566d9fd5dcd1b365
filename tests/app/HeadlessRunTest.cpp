/*
 * Runs the application without a window, in two ways. One group drives an app inside the test
 * process and steps its virtual clock frame by frame, checking when timers and scripted input
 * arrive, what is recorded and how much is redrawn. The Program fixture starts the built binary
 * through the shell instead and compares exit codes, tree dumps and screenshots. A scripted event
 * waits for the first frame that starts at or after its time. Frame n, counted from 0, starts at n
 * * 1000 / 60 ms, rounded down, and the expected times below follow from that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/wait.h>

#include "stage/app/App.h"
#include "stage/app/DemoScene.h"
#include "stage/app/InputRecorder.h"
#include "stage/app/Runner.h"
#include "stage/display/TextField.h"
#include "stage/picture/Codec.h"
#include "stage/sys/Files.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace stage {
namespace {

const std::filesystem::path kClips = std::filesystem::path(ZELMOR_SOURCE_DIR) / "res" / "clips";

// Plays the demo scene in a fresh app for a number of frames and returns the final stage. Gtest's
// ASSERT macros need a void function, so failures are reported with EXPECT, and a missing app
// gives a 1 x 1 picture in place of a crash.
Picture runDemo(std::string_view script, int frames) {
    AppSettings settings;
    settings.headless = true;
    auto app = App::create(settings);
    EXPECT_TRUE(app);
    if (!app) return *Picture::create(1, 1);
    InputScript input = parseInputScript(script);
    EXPECT_FALSE(input.error);
    app->setScript(input.events);
    showDemoScene(*app, DemoMode::Play, kClips);
    app->run(frames);
    return app->readStage();
}

// A 40 x 20 node named "Box" at (100, 50) on the root: its centre is (120, 60).
std::shared_ptr<TextField> addBox(test::Harness& h) {
    auto box = std::make_shared<TextField>();
    box->setName("Box");
    box->setPosition(100, 50);
    box->setWidth(40);
    box->setHeight(20);
    h.root().addChild(box);
    return box;
}

// The cast is unchecked: the node named DemoText must be a TextField, so showDemoScene has to run
// first.
std::string demoText(test::Harness& h) { return static_cast<TextField&>(h.node("DemoText")).text(); }

TEST(HeadlessRun, TheSameInputGivesTheSamePixels) {
    const char* script = "0 move 640 365\n500 down 640 365\n700 up 640 365\n";
    Picture first = runDemo(script, 90);
    Picture second = runDemo(script, 90);
    ASSERT_EQ(first.width(), Stage::kWidth);
    ASSERT_EQ(first.height(), Stage::kHeight);
    EXPECT_TRUE(std::equal(first.pixels().begin(), first.pixels().end(), second.pixels().begin()));
    // A run that types longer must differ, or the comparison proves nothing.
    Picture longer = runDemo(script, 120);
    EXPECT_FALSE(std::equal(first.pixels().begin(), first.pixels().end(), longer.pixels().begin()));
}

// The content's reading runs beside the app's start on a thread of its own; showing it runs on the
// caller's thread, after the reading is done.
TEST(HeadlessRun, ContentIsReadOnItsOwnThreadAndShownOnTheCallersThread) {
    TempFolder temp{"prepare"};
    Options options;
    options.headless = true;
    options.frames = 1;
    options.appDir = temp.path();
    options.storageDir = temp.path() / "s";
    options.documentsDir = temp.path() / "d";
    const std::thread::id caller = std::this_thread::get_id();
    // Written through references from two threads with no lock; the reading must be finished
    // before the show function runs, as that compares readFor.
    std::thread::id readOn, shownOn;
    std::filesystem::path readFor;
    const int code = runProgram(options, kClips.parent_path(), [&](const Folders& folders) -> ShowContent {
        readOn = std::this_thread::get_id();
        readFor = folders.application;
        return [&](App& app) {
            shownOn = std::this_thread::get_id();
            EXPECT_EQ(app.folders().application, readFor);
        };
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(readOn, caller);
    EXPECT_EQ(shownOn, caller);
    // The folder comes from options.appDir, not from the resource folder passed as the second
    // argument.
    EXPECT_EQ(readFor, temp.path());
}

TEST(HeadlessRun, SixtyFramesTakeOneVirtualSecond) {
    test::Harness h;
    EXPECT_EQ(h.nowMs(), 0);
    h.runFrames(60);
    // The clock now shows the start of the next frame, 60 * 1000 / 60. Six more frames give 66 *
    // 1000 / 60 = 1100, and 50 ms more is three frames, 1150.
    EXPECT_EQ(h.nowMs(), 1000);
    h.runFrames(6);
    EXPECT_EQ(h.nowMs(), 1100);
    h.advance(50);
    EXPECT_EQ(h.nowMs(), 1150);
}

TEST(HeadlessRun, TimersAndScriptedInputArriveOnTheFirstFrameAtTheirTime) {
    test::Harness h;
    int64_t firedAt = -1;
    h.app().timers().schedule(100, [&] { firedAt = h.nowMs(); });
    h.app().setScript(parseInputScript("100 down 5 5\n").events);
    h.runFrames(6);  // t = 0 .. 83
    EXPECT_EQ(firedAt, -1);
    EXPECT_FALSE(h.stage().pointerIsDown());
    h.runFrames(1);  // t = 100
    // The timer sees the start time of its own frame: frame 6 starts at 6 * 1000 / 60 = 100, so
    // neither timer nor input is late.
    EXPECT_EQ(firedAt, 100);
    EXPECT_TRUE(h.stage().pointerIsDown());
}

TEST(HeadlessRun, RecordsEachInputAtTheTimeOfTheFrameThatReceivedIt) {
    test::Harness h;
    const auto file = h.folder() / "recorded.txt";
    auto recorder = InputRecorder::create(file);
    ASSERT_TRUE(recorder);
    h.app().record(std::move(recorder));
    auto box = addBox(h);
    // Frames start at 0, 16, 33, 50, 66, 83, 100 ms.
    h.app().setScript(parseInputScript("25 down 5 5\n60 tap @Box\n").events);
    h.runFrames(3);
    // Three frames have run, at 0, 16 and 33, so input given directly now is stamped 50.
    h.move(7.25, 8);
    h.text(" a");
    h.runFrames(5);
    // Quit has no line in the script format, so it must leave no trace in the expected list.
    h.app().deliver({InputKind::Quit, 0, 0, Key::Back, {}});
    h.app().record(nullptr);

    InputScript recorded = loadInputScript(file);
    ASSERT_FALSE(recorded.error) << *recorded.error;
    // The press due at 25 arrives at 33. The tap due at 60 arrives at 66, written as the centre of
    // Box instead of its path, and its lift, due at 110, arrives at 116.
    const std::vector<TimedInput> expected = {
        {33, {InputKind::Down, 5, 5, Key::Back, {}}},
        {50, {InputKind::Move, 7.25, 8, Key::Back, {}}},
        {50, {InputKind::Text, 0, 0, Key::Back, " a"}},
        {66, {InputKind::Down, 120, 60, Key::Back, {}}},
        {116, {InputKind::Up, 120, 60, Key::Back, {}}},
    };
    EXPECT_EQ(recorded.events, expected);
}

TEST(HeadlessRun, AHoldStopsTheClockAndTheScriptUntilTheWaitIsOver) {
    test::Harness h;
    int pending = 0;
    std::vector<int64_t> heldAt;
    // Fires during the frame at 16, so the hold first takes effect at the next frame, 33.
    h.app().timers().schedule(16, [&] { pending = 4; });
    // Asked before a frame goes ahead. Each true answer uses up one pending wait and leaves the
    // clock where it is.
    h.app().holdClockWhile([&] {
        if (pending == 0) return false;
        --pending;
        heldAt.push_back(h.nowMs());
        return true;
    });
    h.app().setScript(parseInputScript("33 down 5 5\n").events);
    EXPECT_EQ(h.app().run(2), 2);  // t = 0, 16
    EXPECT_FALSE(h.stage().pointerIsDown());
    // The four held rounds do not count as frames: run still reports one, and the clock then moves
    // from 33 to 50.
    EXPECT_EQ(h.app().run(1), 1);
    EXPECT_EQ(heldAt, (std::vector<int64_t>{33, 33, 33, 33}));
    EXPECT_TRUE(h.stage().pointerIsDown()) << "the input due at 33 ms still arrives on the frame at 33 ms";
    EXPECT_EQ(h.nowMs(), 50);
}

TEST(HeadlessRun, ATapOnANodeLandsAtTheCentreOfItsBoundsWhenItIsDue) {
    test::Harness h;
    auto holder = std::make_shared<Container>();
    holder->setName("Holder");
    holder->setPosition(100, 50);
    auto box = std::make_shared<TextField>();
    box->setName("Box");
    box->setWidth(40);
    box->setHeight(20);
    holder->addChild(box);
    h.root().addChild(holder);
    std::vector<Point> presses;
    box->setHandler(PointerKind::Press, [&](const PointerEvent& e) { presses.push_back({e.stageX, e.stageY}); });
    h.app().setScript(parseInputScript("0 tap @Holder.Missing\n100 tap @Holder.Box\n").events);
    h.runFrames(3);
    EXPECT_TRUE(presses.empty()) << "a path that names nothing is skipped";
    holder->setX(300);  // it moves before its tap is due
    h.advance(200);
    ASSERT_EQ(presses.size(), 1u);
    const Rect bounds = box->bounds(nullptr);
    EXPECT_DOUBLE_EQ(presses[0].x, bounds.x + bounds.width / 2);
    EXPECT_DOUBLE_EQ(presses[0].y, bounds.y + bounds.height / 2);
    // At the holder's old position the centre would be x = 120, so this proves that the path is
    // looked up when the tap is due.
    EXPECT_GT(presses[0].x, 300);
    EXPECT_FALSE(h.stage().pointerIsDown());
}

TEST(HeadlessRun, ATapOnANodeThatItsPressRemovesStillLiftsWhereItPressed) {
    test::Harness h;
    // Added first, so it lies beneath Box and receives the release once Box is gone.
    auto floor = std::make_shared<TextField>();
    floor->setWidth(400);
    floor->setHeight(200);
    h.root().addChild(floor);
    auto box = addBox(h);
    std::vector<Point> releases;
    // When the lift is due at 50 ms the path @Box finds nothing, so the lift must reuse the point
    // of the press.
    box->setHandler(PointerKind::Press, [&](const PointerEvent&) { h.root().removeChild(box.get()); });
    floor->setHandler(PointerKind::Release, [&](const PointerEvent& e) { releases.push_back({e.stageX, e.stageY}); });
    h.app().setScript(parseInputScript("0 tap @Box\n").events);
    h.advance(100);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_DOUBLE_EQ(releases[0].x, 120);
    EXPECT_DOUBLE_EQ(releases[0].y, 60);
    EXPECT_FALSE(h.stage().pointerIsDown());
}

TEST(HeadlessRun, DemoButtonRestartsTheTyping) {
    test::Harness h;
    showDemoScene(h.app(), DemoMode::Play, kClips);
    h.runFrames(3);
    EXPECT_FALSE(demoText(h).empty());
    h.advance(3000);
    std::string full = demoText(h);
    h.runFrames(10);
    EXPECT_EQ(demoText(h), full) << "typing stops at the end";
    h.tap("DemoButton");
    h.runFrames(1);
    // Typing starts again from the beginning, so shortly after the tap the text has fewer bytes
    // than the full one.
    EXPECT_LT(demoText(h).size(), full.size());
    h.advance(3000);
    EXPECT_EQ(demoText(h), full);
}

TEST(HeadlessRun, AStillPageDrawsNothing) {
    test::Harness h;
    showDemoScene(h.app(), DemoMode::Idle, kClips);
    h.runFrames(2);
    int64_t drawn = h.app().stats().framesDrawn;
    h.runFrames(30);
    EXPECT_EQ(h.app().stats().framesDrawn, drawn);
}

TEST(HeadlessRun, TypingRedrawsOnlyTheTextBox) {
    test::Harness h;
    showDemoScene(h.app(), DemoMode::Typing, kClips);
    h.runFrames(2);
    FrameStats before = h.app().stats();
    h.runFrames(60);
    FrameStats after = h.app().stats();
    int64_t frames = after.framesDrawn - before.framesDrawn;
    ASSERT_GT(frames, 20);
    // Averages over drawn frames, since frames without drawing would pull the mean down and hide
    // large redraws. The assertion above also rules out a division by zero.
    double meanArea = static_cast<double>(after.damagedPixels - before.damagedPixels) / frames;
    EXPECT_LT(meanArea, 0.25 * Stage::kWidth * Stage::kHeight);
}

TEST(HeadlessRun, WritesTheScreenshotAsPng) {
    test::Harness h;
    h.runFrames(1);
    auto file = h.folder() / "shot.png";
    ASSERT_TRUE(h.app().saveScreenshot(file));
    auto bytes = files::readWhole(file);
    ASSERT_TRUE(bytes);
    auto picture = decodePng(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), Stage::kWidth);
    EXPECT_EQ(picture->height(), Stage::kHeight);
}

// The real program: exit codes of its command line and byte-identical screenshots.
class Program : public testing::Test {
protected:
    // Gtest builds a new fixture for each test; a skip here keeps the test body from running when
    // the binary is absent.
    void SetUp() override {
        binary_ = std::filesystem::path(ZELMOR_BINARY_DIR) / "zelmor";
        if (!std::filesystem::exists(binary_)) GTEST_SKIP() << "zelmor is not built";
    }
    // Throws the program's output away and takes the exit code out of the wait status that
    // std::system returns; a command that did not exit normally gives -1.
    int run(const std::string& args) {
        std::string command = binary_.string() + " " + args + " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path binary_;
    TempFolder temp_{"program"};
    // Initialised from temp_, so it must stay declared after it.
    std::filesystem::path folder_ = temp_.path();
};

TEST_F(Program, RefusesUnknownFlagsAndBadInput) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--headless --frames"), 2);
    // The first line is well formed; the second has no number for its time, and that alone refuses
    // the script.
    std::ofstream(folder_ / "bad.txt") << "0 tap 1 2\nsoon tap 1 2\n";
    EXPECT_EQ(run("--headless --frames 2 --input " + (folder_ / "bad.txt").string()), 2);
}

TEST_F(Program, DumpsTheTreeAfterTheLastFrame) {
    const std::filesystem::path out = folder_ / "tree.txt";
    const std::string command = binary_.string() + " --headless --frames 3 --dump-tree --storage-dir " +
                                folder_.string() + " --documents-dir " + folder_.string() + " >" + out.string() +
                                " 2>/dev/null";
    // Zero means both a normal end and exit code 0. Stderr is kept out of the file, so messages
    // cannot mix with the tree.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    const std::string tree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(tree.find("ZelmorPlayer Container (0, 0) visible alpha 1"), std::string::npos) << tree;
}

TEST_F(Program, ARecordedSessionReplaysToTheSameTree) {
    std::ofstream(folder_ / "in.txt") << "300 tap 640 365\n400 move 640 365\n";
    const std::string common = " --headless --demo-mode play --frames 100 --dump-tree --storage-dir " +
                               folder_.string() + " --documents-dir " + folder_.string();
    // A failed run is recorded and the test goes on, since a lambda that returns a string cannot
    // use ASSERT; an unreadable dump gives an empty string.
    auto treeOf = [&](const std::string& args, const std::string& name) {
        const std::filesystem::path out = folder_ / name;
        EXPECT_EQ(std::system((binary_.string() + common + args + " >" + out.string() + " 2>/dev/null").c_str()), 0);
        auto bytes = files::readWhole(out);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    const std::string untouched = treeOf("", "untouched.txt");
    const std::string played = treeOf(" --input " + (folder_ / "in.txt").string() + " --record " +
                                          (folder_ / "recorded.txt").string(),
                                      "played.txt");
    // Must follow the played run, which writes recorded.txt. The events fall at 300, 350 and 400,
    // exactly the starts of frames 18, 21 and 24, so they replay on those same frames.
    const std::string replayed = treeOf(" --input " + (folder_ / "recorded.txt").string(), "replayed.txt");
    EXPECT_NE(played, untouched) << "the input must change the tree, or the comparison proves nothing";
    EXPECT_EQ(replayed, played);
    // A recording file that cannot be created ends the program with 1, unlike the 2 of a bad
    // command line or script.
    EXPECT_EQ(run("--headless --frames 2 --record " + (folder_ / "no-such-folder" / "r.txt").string()), 1);
}

TEST_F(Program, TheSameInputGivesByteIdenticalScreenshots) {
    std::ofstream(folder_ / "in.txt") << "# press the button while the text types\n"
                                         "300 tap 640 365\n400 move 640 365\n";
    std::string common = "--headless --frames 100 --input " + (folder_ / "in.txt").string() +
                         " --storage-dir " + folder_.string() + " --documents-dir " + folder_.string();
    ASSERT_EQ(run(common + " --screenshot " + (folder_ / "a.png").string()), 0);
    ASSERT_EQ(run(common + " --screenshot " + (folder_ / "b.png").string()), 0);
    auto a = files::readWhole(folder_ / "a.png");
    auto b = files::readWhole(folder_ / "b.png");
    ASSERT_TRUE(a && b);
    // Two empty files would also be equal.
    EXPECT_FALSE(a->empty());
    EXPECT_EQ(*a, *b);
}

}  // namespace
}  // namespace stage
