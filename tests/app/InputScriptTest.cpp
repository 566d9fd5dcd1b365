/*
 * Pins down the text format of input scripts from both ends: parseInputScript turns lines into
 * timed events, and formatInputLine turns an event back into a line. A script is taken whole or
 * refused whole, with the error naming the first bad line. Tables of lines drive the parser tests,
 * and a round trip joins the two directions, so a change to one side that the other does not
 * follow shows up there.
 */
#include <gtest/gtest.h>

#include "stage/app/InputScript.h"

namespace stage {
namespace {

// Key::Back and an empty text fill the fields a pointer event does not use; the parser leaves the
// same values there, so whole events can be compared.
StageInput pointerAt(InputKind kind, double x, double y) { return {kind, x, y, Key::Back, {}}; }
StageInput bare(InputKind kind) { return {kind, 0, 0, Key::Back, {}}; }

struct GoodLine {
    const char* line;
    std::vector<TimedInput> events;
};

TEST(InputScript, ReadsEveryKindOfEvent) {
    // A tap is two events, a press and a lift 50 ms later, and a node tap carries its path with
    // the coordinates left at zero. Text starts after exactly one separating space and keeps its
    // other spaces, so the two spaces after the word at 11 ms give one. Around the other words,
    // runs of blanks, tabs and a closing carriage return are ignored.
    const std::vector<GoodLine> cases = {
        {"0 down 10 20", {{0, pointerAt(InputKind::Down, 10, 20)}}},
        {"16 move 1.5 -3", {{16, pointerAt(InputKind::Move, 1.5, -3)}}},
        {"33 up 640 360", {{33, pointerAt(InputKind::Up, 640, 360)}}},
        {"100 tap 5 6", {{100, pointerAt(InputKind::Down, 5, 6)}, {150, pointerAt(InputKind::Up, 5, 6)}}},
        {"100 tap @MyMenu.MyBtn",
         {{100, bare(InputKind::Down), "MyMenu.MyBtn"}, {150, bare(InputKind::Up), "MyMenu.MyBtn"}}},
        {"7 key back", {{7, {InputKind::Key, 0, 0, Key::Back, {}}}}},
        {"7 key menu", {{7, {InputKind::Key, 0, 0, Key::Menu, {}}}}},
        {"8 deactivate", {{8, bare(InputKind::Deactivate)}}},
        {"9 activate", {{9, bare(InputKind::Activate)}}},
        {"10 text 안녕  하세요 ", {{10, {InputKind::Text, 0, 0, Key::Back, "안녕  하세요 "}}}},
        {"11 text  ", {{11, {InputKind::Text, 0, 0, Key::Back, " "}}}},
        {"12 cancel", {{12, bare(InputKind::Cancel)}}},
        {"\t12   down\t1  2  \r", {{12, pointerAt(InputKind::Down, 1, 2)}}},
    };
    for (const GoodLine& c : cases) {
        InputScript script = parseInputScript(c.line);
        EXPECT_FALSE(script.error) << c.line << ": " << script.error.value_or("");
        EXPECT_EQ(script.events, c.events) << c.line;
    }
}

TEST(InputScript, NamesTheFirstBadLine) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"0 down 1 2\nx down 1 2", "line 2: "},
        {"-5 down 1 2", "line 1: "},
        {"10ms down 1 2", "line 1: "},
        {"# comment\n\n5 jump 1 2", "line 3: "},
        {"5 down 1", "line 1: "},
        {"5 down 1 2 3", "line 1: "},
        {"5 move 1 y", "line 1: "},
        {"5 move 1 nan", "line 1: "},
        {"5 key home", "line 1: "},
        {"5 key back now", "line 1: "},
        {"5 activate please", "line 1: "},
        {"5 text", "line 1: "},
        {"5 text ", "line 1: "},
        {"5 cancel 1 2", "line 1: "},
        {"5 tap @", "line 1: "},
        {"5 tap @A.B 3", "line 1: "},
        {"5", "line 1: "},
        {"0 tap 1 2\r\n1 tap 1 2\r\n2 tap", "line 3: "},
    };
    for (const auto& [text, prefix] : cases) {
        InputScript script = parseInputScript(text);
        ASSERT_TRUE(script.error) << text;
        EXPECT_TRUE(script.error->starts_with(prefix)) << text << " -> " << *script.error;
        EXPECT_TRUE(script.events.empty()) << text;
    }
}

TEST(InputScript, SkipsCommentsAndBlankLinesAndOrdersByTime) {
    InputScript script = parseInputScript(
        "# a press held across a tap\n"
        "\n"
        "   \n"
        "100 tap 1 1\n"
        "120 key menu\n"
        "120 move 2 2\n"
        "  # indented comment\n"
        "160 activate\n");
    ASSERT_FALSE(script.error);
    std::vector<InputKind> kinds;
    std::vector<int64_t> times;
    for (const TimedInput& e : script.events) {
        kinds.push_back(e.input.kind);
        times.push_back(e.ms);
    }
    // The tap's lift at 150 is sorted behind both events at 120, which keep the order of their
    // lines.
    EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::Down, InputKind::Key, InputKind::Move, InputKind::Up,
                                             InputKind::Activate}));
    EXPECT_EQ(times, (std::vector<int64_t>{100, 120, 120, 150, 160}));
}

TEST(InputScript, EveryWrittenLineReadsBackAsTheSameInput) {
    // The fractions need enough digits to read back as the same double. The text beginning with #
    // is no comment, because the time and the event's word come before it.
    const std::vector<StageInput> inputs = {
        pointerAt(InputKind::Down, 640, 360),
        pointerAt(InputKind::Move, 0.1, -2.675),
        pointerAt(InputKind::Up, 1279.9999999999998, 1e-7),
        bare(InputKind::Cancel),
        {InputKind::Key, 0, 0, Key::Back, {}},
        {InputKind::Key, 0, 0, Key::Menu, {}},
        bare(InputKind::Activate),
        bare(InputKind::Deactivate),
        {InputKind::Text, 0, 0, Key::Back, "하늘"},
        {InputKind::Text, 0, 0, Key::Back, " "},
        {InputKind::Text, 0, 0, Key::Back, "# not a comment "},
        {InputKind::Text, 0, 0, Key::Back, "\b"},
    };
    std::string file;
    std::vector<TimedInput> expected;
    int64_t ms = 0;
    for (const StageInput& input : inputs) {
        auto line = formatInputLine(ms, input);
        ASSERT_TRUE(line) << static_cast<int>(input.kind);
        file += *line + "\n";
        expected.push_back({ms, input});
        // Rising times keep the sort from changing the order of the lines.
        ms += 17;
    }
    InputScript read = parseInputScript(file);
    ASSERT_FALSE(read.error) << *read.error << "\n" << file;
    EXPECT_EQ(read.events, expected) << file;
}

TEST(InputScript, WritesNothingForWhatTheFormatCannotCarry) {
    EXPECT_FALSE(formatInputLine(0, bare(InputKind::Quit)));
    // A line break would split the text over two script lines, and an empty text is refused on
    // reading, so neither could be read back.
    EXPECT_FALSE(formatInputLine(0, {InputKind::Text, 0, 0, Key::Back, "two\nlines"}));
    EXPECT_FALSE(formatInputLine(0, {InputKind::Text, 0, 0, Key::Back, ""}));
}

TEST(InputScript, ReportsAMissingFile) {
    InputScript script = loadInputScript("/nonexistent/input.txt");
    ASSERT_TRUE(script.error);
    // The message must name the path, so the user can tell which file was not found.
    EXPECT_NE(script.error->find("/nonexistent/input.txt"), std::string::npos);
}

}  // namespace
}  // namespace stage
