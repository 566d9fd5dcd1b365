// Prints:
//  1. start-up to the first frame on the demo, in this process (from the kernel's start of the
//     process, split into before main, the app, the player's start-up and the frame) and as a child
//     process (the program run headless for one frame, from spawn to exit) and, with a display, in
//     a window (from spawn to the program's line at its first present);
//  2. the player's load of a generated script of 200 scenes x 100 pages x 20 instructions read from
//     a package, against pugixml parsing the same bytes alone.
// Usage: bench_startup [DEMO_APP_DIR]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ZelmorPlayer.h"
#include "../BenchTimes.h"
#include "file/ZmPlayer.h"
#include "stage/app/App.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Files.h"
#include "zm-pack/ZmPack.h"

// Measures start-up and script loading, and prints one line per figure. main reads the process age
// first, sets SDL's drivers for itself and its children, then runs the measurements in turn. The
// two that spawn the program build its command line with programArgs and argvOf, wait for each
// child to end and hand their times to printRuns. Scratch data lives in a TempFolder, a new one
// for each child, so no child meets the storage of an earlier one. A measurement that cannot be
// set up returns early, and the later ones still run.
extern char** environ;

namespace {

using bench::Clock;
using bench::msSince;
using bench::TempFolder;

// Milliseconds from the kernel's start of this process to now (10 ms resolution: clock ticks).
double processAgeMs() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return 0;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[n] = 0;
    // The last ')' closes the name, which is field 2; counting spaces from the start of the line
    // would go wrong with a name such as "a b".
    const char* field = std::strrchr(text, ')');  // the name may hold spaces
    unsigned long long start = 0;
    // Each step moves to the space before the next field: i = 2 reaches the one before field 3,
    // and i = 21, the last, the one before field 22, the start time in clock ticks.
    for (int i = 2; field && i < 22; ++i) field = std::strchr(field + 1, ' ');
    if (!field || std::sscanf(field + 1, "%llu", &start) != 1) return 0;
    timespec now{};
    // The kernel counts the start time from boot with suspended time included, and CLOCK_BOOTTIME
    // counts the same way; CLOCK_MONOTONIC would fall short after a suspend.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Both terms are milliseconds since boot. With 100 ticks a second, a start of 12345 ticks is
    // 123450 ms, and at 123.5 s since boot the age is 50 ms.
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000 - 1000.0 * start / sysconf(_SC_CLK_TCK);
}

// The total is the time before main plus the time since mainStart, read when the line is printed.
// It can therefore be a little more than the sum of the parts, which leaves out the steps between
// them.
void firstFrameInProcess(double preMainMs, Clock::time_point mainStart, const std::filesystem::path& demoApp) {
    TempFolder temp;
    stage::AppSettings settings;
    settings.headless = true;
    settings.folders = {demoApp, temp.path / "storage", temp.path / "documents"};
    auto app = stage::App::create(settings);
    if (!app) return;
    // Counted from the start of main, so the work main does before this call is in the app's
    // share.
    const double appMs = msSince(mainStart);
    const auto playerStart = Clock::now();
    auto entry = std::make_shared<ZelmorPlayer>(*app, demoApp / "res", std::nullopt, [](const std::string&) {});
    app->stage().root()->addChild(entry);
    const double playerMs = msSince(playerStart);
    const auto frameStart = Clock::now();
    app->runFrame();
    const double frameMs = msSince(frameStart);
    std::printf("first frame in this process: %.1f ms from process start (before main %.0f, app %.1f, player "
                "start-up %.1f, frame %.1f)%s\n",
                preMainMs + msSince(mainStart), preMainMs, appMs, playerMs, frameMs,
                entry->pPlayer ? "" : " [no package: empty window]");
}

// The program on the demo with fresh folders, then `extra`.
std::vector<std::string> programArgs(const std::filesystem::path& demoApp, const TempFolder& temp,
                                     std::vector<std::string> extra) {
    // The first element is both argv[0] and the path handed to posix_spawn, which does not search
    // PATH.
    std::vector<std::string> args = {ZELMOR_BINARY_DIR "/zelmor", "--app-dir", demoApp.string(), "--storage-dir",
                                     (temp.path / "s").string(), "--documents-dir", (temp.path / "d").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged
// until the spawn. The closing null marks the end of the list for posix_spawn.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Takes the runs by value because it sorts them. The median is the element at size / 2: the third
// of five, and also the third of four, where no mean of the middle two is taken. With no runs it
// prints nothing.
void printRuns(const char* what, std::vector<double> runs) {
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end());
    std::printf("%s: median %.1f ms, best %.1f ms of %zu\n", what, runs[runs.size() / 2], runs.front(), runs.size());
}

void firstFrameAsProcess(const std::filesystem::path& demoApp) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        TempFolder temp;
        std::vector<std::string> args = programArgs(demoApp, temp, {"--headless", "--frames", "1"});
        std::vector<char*> argv = argvOf(args);
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
        int status = 0;
        // Waiting inside the timed span makes the figure include the child's shutdown, and the
        // child is gone before temp removes its folders.
        waitpid(pid, &status, 0);
        runs.push_back(msSince(start));
    }
    printRuns("first frame as a process (spawn to exit, one frame)", runs);
}

// Spawn to the line the program prints when its window first shows a frame, read from its stderr.
std::optional<double> firstPresentOnce(const std::filesystem::path& demoApp, char** childEnv) {
    TempFolder temp;
    std::vector<std::string> args = programArgs(demoApp, temp, {"--stats", "--frames", "30"});
    std::vector<char*> argv = argvOf(args);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr becomes the pipe's write end and its stdout is dropped, so the program's
    // output does not mix with the figures printed here.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), childEnv) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end: while it is open the pipe never reaches end of
    // file, and the loop below would wait forever after the child has exited.
    close(pipeEnds[1]);
    std::optional<double> ms;
    if (spawned) {
        std::FILE* err = fdopen(pipeEnds[0], "r");
        char line[512];
        // Reads on to end of file after the line is found. Stopping early could leave the child
        // blocked on a full pipe, or ended by a signal for writing to a closed one. Only the first
        // match sets the time.
        while (err && std::fgets(line, sizeof line, err)) {
            if (!ms && std::string_view(line).starts_with("stats: first present")) ms = msSince(start);
        }
        // Closes pipeEnds[0] too, since fdopen handed the descriptor to the stream; the branch
        // without a spawn has no stream and closes it directly.
        if (err) std::fclose(err);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(pipeEnds[0]);
    }
    return ms;
}

// In a window on the display in DISPLAY (Xvfb will do); skipped without one.
void firstPresentInWindow(const std::filesystem::path& demoApp) {
    if (!std::getenv("DISPLAY")) {
        std::printf("first frame in a window: skipped (no DISPLAY)\n");
        return;
    }
    // This process renders offscreen; the child gets a window.
    std::vector<char*> childEnv;
    // Copies pointers, not strings, so the environment must not change while childEnv is in use.
    // The '=' in the prefix limits the match to exactly this variable; the audio driver set in
    // main still reaches the child.
    for (char** e = environ; *e; ++e) {
        if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=")) childEnv.push_back(*e);
    }
    childEnv.push_back(nullptr);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        // A run without the line is left out, so the count printed with the median can be below 5.
        if (std::optional<double> ms = firstPresentOnce(demoApp, childEnv.data())) runs.push_back(*ms);
    }
    if (runs.empty()) std::printf("first frame in a window: the program never announced a present\n");
    printRuns("first frame in a window (spawn to the first present)", runs);
}

// Builds the same text for the same arguments, so runs can be compared. Page ids start again at 0
// in each scene, and the scenes share the three objects defined at the end.
std::string generatedScript(int scenes, int pages, int instructions) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qvscript><scene>\n";
    for (int s = 0; s < scenes; ++s) {
        xml += "<node name=\"scene_" + std::to_string(s) +
               "\"><layer><layer name=\"bg\" object=\"obj_bg\"/><layer name=\"ch\" object=\"obj_ch\"/>"
               "<layer name=\"se\" object=\"obj_se\"/></layer><inst>\n";
        for (int p = 0; p < pages; ++p) {
            xml += "<page id=\"" + std::to_string(p) + "\">";
            for (int i = 0; i < instructions; ++i) {
                // The five kinds take turns, so 20 instructions hold four of each; 200 scenes of
                // 100 pages make 400,000 instructions, 80,000 of each kind.
                switch (i % 5) {
                    case 0: xml += "<background name=\"bg\" fadein=\"fade\" time=\"1000\" multi=\"1\"/>"; break;
                    case 1:
                        xml += "<image name=\"ch\" object=\"obj_ch\" x=\"640\" y=\"400\" width=\"600\" "
                               "height=\"720\" r=\"255\" g=\"255\" b=\"255\" fadein=\"fade\" time=\"500\">"
                               "<fadein x=\"100\" y=\"0\"/></image>";
                        break;
                    case 2: xml += "<sound name=\"se\" count=\"1\"/>"; break;
                    case 3: xml += "<delay mode=\"time\" time=\"300\"/>"; break;
                    default:
                        xml += "<content x=\"0\" y=\"480\" width=\"1280\" height=\"240\" line=\"3\">"
                               "<text data=\"#t=하늘;봄 햇살이 복도 끝까지 길게 들어왔다. #3;오늘#0;은 시간이 "
                               "정말 빨리 간다. 종이 울리면 같이 매점에 가자.\"/></content>";
                }
            }
            xml += "</page>\n";
        }
        xml += "</inst></node>\n";
    }
    xml += "</scene><object><node name=\"obj_bg\" type=\"image\"><frame load=\"back_01.jpg\"/></node>"
           "<node name=\"obj_ch\" type=\"image\"><frame load=\"char_g_n_01.png\"/></node>"
           "<node name=\"obj_se\"><frame load=\"se_bell.mp3\"/></node></object><global/></qvscript>\n";
    return xml;
}

void largeScript(const std::filesystem::path& demoApp) {
    const std::string script = generatedScript(200, 100, 20);
    const std::vector<uint8_t> bytes(script.begin(), script.end());
    TempFolder temp;
    zmpack::ZmPackResult pack = zmpack::packZm({{"script.xml", bytes}});
    const std::filesystem::path file = temp.path / "app" / "test.zm";
    if (!pack.ok() || !stage::files::writeWhole(file, pack.bytes)) return;

    // Start values above any expected time, so the first run replaces them through std::min.
    double pugiBest = 1e9, loadBest = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        pugi::xml_document doc;
        // load_buffer parses a private copy, so bytes stays intact for the next run. Naming the
        // encoding spares the parser its detection.
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
        pugiBest = std::min(pugiBest, msSince(start));
    }
    stage::ClipLibrary clips([](const std::string&) {});
    // Clips are loaded once, outside the timed part, and shared by the three players.
    clips.loadFolder(demoApp / "res" / "clips");
    stage::VirtualClock clock;
    for (int run = 0; run < 3; ++run) {
        // A new player and file object for each run, made before the clock starts, so no load
        // finds the state of an earlier one.
        auto player = std::make_shared<ZmPlayer>(
            stage::Folders{temp.path / "app", temp.path / "storage", temp.path / "documents"},
            ZmPlayer::Platform{clips, clock, "http://127.0.0.1:9", [] {}, [](const std::string&) {}});
        auto zm = std::make_shared<ZmFile>(1);
        const auto start = Clock::now();
        // The timed span covers loadQvn, which takes the package from disk, as well as the
        // player's load; the parser's figure starts from bytes already in memory.
        if (!zm->loadQvn(file.string(), 0)) return;
        player->load(zm);
        loadBest = std::min(loadBest, msSince(start));
    }
    std::printf("script of %.1f MB (200 scenes x 100 pages x 20 instructions): player load %.0f ms, "
                "pugixml alone %.0f ms, ratio %.2f (best of 3)\n",
                bytes.size() / 1e6, loadBest, pugiBest, loadBest / pugiBest);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before the process age is read, so that the two spans meet at the start of main with
    // no gap between them.
    const auto mainStart = Clock::now();
    const double preMainMs = processAgeMs();
    // The last argument 0 keeps a value already in the environment, so a caller can choose another
    // driver. Both must be set before the app is created and before any child inherits them.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Options meant for the benchmark library (scripts/bench passes them to every program) are not
    // a demo folder.
    const bool folderGiven = argc > 1 && !std::string_view(argv[1]).starts_with("--");
    const std::filesystem::path demoApp = folderGiven ? argv[1] : ZELMOR_BINARY_DIR "/demo/app";
    // Has to run first: its total counts from mainStart, so anything done before it would be added
    // to the figure.
    firstFrameInProcess(preMainMs, mainStart, demoApp);
    firstFrameAsProcess(demoApp);
    firstPresentInWindow(demoApp);
    largeScript(demoApp);
    return 0;
}
