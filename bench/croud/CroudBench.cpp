// Installing a synthetic 100 MB media set from the media server on 127.0.0.1 (list check, download
// offer, every file fetched, length-checked, written through a flushed temporary file and renamed,
// then scrambled at rest), against libcurl alone writing the same files; and setFileCover over 40
// listed files that are already in their wanted form.
//
// Compare the install figures as bytes per second; they share one server and one run. The installer
// flushes every file to disk before it renames it into place, so the flushed curl run is its like.

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file/Croud.h"
#include "media-server/MediaServer.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Clip.h"
#include "stage/sys/Clock.h"

namespace {

namespace fs = std::filesystem;

// Ten files of 10,000,000 bytes make the 100 MB set. The served content, the list and the
// bytes-per-second figures all use these two constants, so they change together.
constexpr int kFiles = 10;
constexpr std::size_t kFileBytes = 10 * 1000 * 1000;

// The stream is a temporary, so the file is closed by the end of that statement and complete when
// the function returns.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Even numbers give music names and odd ones bare numbers: 4 is "bgm4.kqm", 5 is "5.kqm".
// mediaContent picks its signature by the same parity, so the two must stay in step.
std::string mediaName(int i) { return i % 2 == 0 ? "bgm" + std::to_string(i) + ".kqm" : std::to_string(i) + ".kqm"; }

// Music files begin FF FB, voice archives "PK".
std::string mediaContent(int i, std::size_t size) {
    std::string bytes(size, '\0');
    // A xorshift generator seeded by the file's number: each file differs from the others, yet is
    // the same on every run. The state must not start at zero, because the shifts and XORs would
    // then keep it there.
    uint32_t x = 2463534242u + static_cast<uint32_t>(i);
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    // The signature overwrites the first two noise bytes, so `size` must be at least 2.
    bytes[0] = i % 2 == 0 ? '\xFF' : 'P';
    bytes[1] = i % 2 == 0 ? '\xFB' : 'K';
    return bytes;
}

// One size is written for every entry. It must equal the length of the files it describes, because
// the installer checks lengths.
std::string listFor(int files, std::size_t size) {
    std::string xml = "<resource check=\"ok\" ver=\"1\" path720=\"" + std::string(Croud::kFolderToken) +
                      "\"><version/><file res=\"720\">";
    for (int i = 0; i < files; ++i)
        xml += "<file name=\"" + mediaName(i) + "\" size=\"" + std::to_string(size) + "\"/>";
    return xml + "</file></resource>";
}

// The served files, the list and the running server, shared by the install and curl cases so that
// the 100 MB are generated only once per process.
class Fixture {
public:
    Fixture() {
        // The process id keeps simultaneous runs apart; the removal clears what an earlier process
        // with the same id may have left.
        root_ = fs::temp_directory_path() / ("zelmor-bench-croud-" + std::to_string(getpid()));
        fs::remove_all(root_);
        for (int i = 0; i < kFiles; ++i)
            writeBytes(root_ / "served" / "r81" / Croud::kFolderToken / mediaName(i), mediaContent(i, kFileBytes));
        list_ = listFor(kFiles, kFileBytes);
        mediaserver::MediaServerConfig config;
        config.root = root_ / "served";
        server_ = std::make_unique<mediaserver::MediaServer>(config, log_);
        if (!server_->start()) std::cerr << "media server did not start\n";
        url_ = "http://127.0.0.1:" + std::to_string(server_->port());
        clips_.loadFolder(fs::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
    }
    ~Fixture() {
        // The server goes first, so that it is not running while its files are deleted.
        server_.reset();
        fs::remove_all(root_);
    }
    const fs::path& root() const { return root_; }
    const std::string& url() const { return url_; }
    const std::string& list() const { return list_; }
    std::shared_ptr<stage::Clip> dialog() { return std::dynamic_pointer_cast<stage::Clip>(clips_.make("MyCroudMsg")); }

private:
    fs::path root_;
    std::string list_;
    // Declared before server_, which writes to it, and therefore destroyed after it.
    std::ostringstream log_;
    std::unique_ptr<mediaserver::MediaServer> server_;
    std::string url_;
    stage::ClipLibrary clips_{[](const std::string&) {}};
};

Fixture& fixture() {
    // Built on the first call, so a run filtered to the setFileCover case neither writes the media
    // set nor starts the server.
    static Fixture instance;
    return instance;
}

// Polled flat out (pollEvery 0) or at the frame rate, as the player's frame loop does.
void install(benchmark::State& state, std::chrono::microseconds pollEvery) {
    Fixture& f = fixture();
    const fs::path old = f.root() / "old", media = f.root() / "media";
    stage::RealClock clock;
    int64_t failures = 0;
    for (auto _ : state) {
        // Emptying the media folder makes every iteration fetch all ten files again; this and the
        // fresh list stay out of the timing.
        state.PauseTiming();
        fs::remove_all(media);
        writeBytes(old / "resource.xml", f.list());
        state.ResumeTiming();
        Croud croud("google", 1, "1", old.generic_string() + "/", media.generic_string() + "/", f.dialog(), f.url(),
                    clock, {.quit = {}, .trace = [](const std::string&) {}, .network = {}});
        croud.update();  // the check: the download offer
        croud.onClickDown();
        // update() returning true, or action 0 or 999, ends the wait. Only an install that stops
        // at action 9 counts as done; any other end adds a failure.
        while (!croud.update() && croud.action() != 0 && croud.action() != 999)
            if (pollEvery.count() > 0) std::this_thread::sleep_for(pollEvery);
        if (croud.action() != 9) ++failures;
    }
    // 100,000,000 bytes per iteration, computed and not measured, so the rate means something only
    // while `failures` is 0.
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileBytes));
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_InstallFromLoopback(benchmark::State& state) { install(state, {}); }
void BM_InstallFromLoopback_60HzPolls(benchmark::State& state) { install(state, std::chrono::microseconds(16'667)); }

// fwrite returns whole items, while libcurl expects bytes, hence the multiplication. A short write
// returns less than libcurl passed in, which makes the transfer fail and be counted.
size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// Each file written as it arrives; with `flush`, also flushed to disk, as the installer does.
void curlAlone(benchmark::State& state, bool flush) {
    Fixture& f = fixture();
    const fs::path media = f.root() / "curl";
    int64_t failures = 0;
    // One handle serves every file and iteration, which lets libcurl reuse the connection where
    // the server keeps it open.
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(media);
        fs::create_directories(media);
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            const std::string url = f.url() + "/r81/" + Croud::kFolderToken + "/" + mediaName(i);
            std::FILE* out = std::fopen((media / mediaName(i)).c_str(), "wb");
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
            if (curl_easy_perform(curl) != CURLE_OK) ++failures;
            // fflush must come before fsync: fsync covers only what has reached the kernel, not
            // bytes still in the FILE buffer. Without `flush` neither call runs.
            if (flush && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)) ++failures;
            std::fclose(out);
        }
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileBytes));
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_CurlAloneFromLoopback(benchmark::State& state) { curlAlone(state, false); }
void BM_CurlAloneFromLoopback_Flushed(benchmark::State& state) { curlAlone(state, true); }

// Uses its own small folder and never calls update(), so no install runs here. The 40 files of
// 65,536 bytes match the size given in their list.
void BM_SetFileCover40FilesAlreadyInForm(benchmark::State& state) {
    constexpr int kListed = 40;
    const fs::path root = fs::temp_directory_path() / ("zelmor-bench-cover-" + std::to_string(getpid()));
    const fs::path old = root / "old", media = root / "media";
    fs::remove_all(root);
    for (int i = 0; i < kListed; ++i) writeBytes(media / mediaName(i), mediaContent(i, 64 * 1024));
    writeBytes(old / "resource.xml", listFor(kListed, 64 * 1024));
    stage::RealClock clock;
    Croud croud("google", 1, "1", old.generic_string() + "/", media.generic_string() + "/", nullptr,
                "http://127.0.0.1:9", clock, {.quit = {}, .trace = [](const std::string&) {}, .network = {}});
    croud.setFileCover("");  // every file scrambled: the wanted form from here on
    // The converting call above has already run outside the loop, so its rewriting is not part of
    // the figure.
    for (auto _ : state) benchmark::DoNotOptimize(croud.setFileCover(""));
    fs::remove_all(root);
}

// Wall time is used because waiting for the server and sleeping between polls cost this thread no
// processor time. The three-second minimum gives these long iterations a chance to repeat.
BENCHMARK(BM_InstallFromLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_InstallFromLoopback_60HzPolls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CurlAloneFromLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CurlAloneFromLoopback_Flushed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SetFileCover40FilesAlreadyInForm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
