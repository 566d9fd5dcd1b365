// Download throughput from the loopback media server, with and without progress events, polled flat
// out and at the frame rate. The on/off pair differs by less than the run-to-run noise, so compare
// them with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "media-server/MediaServer.h"
#include "stage/net/HttpClient.h"

namespace {

namespace fs = std::filesystem;

// Both the length of the served file and the length each response body must have to count as a
// success.
constexpr std::size_t kFileBytes = 20 * 1000 * 1000;

class LoopbackServer {
public:
    LoopbackServer() {
        root_ = fs::temp_directory_path() / ("zelmor-bench-net-" + std::to_string(getpid()));
        fs::create_directories(root_);
        std::string bytes(kFileBytes, '\0');
        // The product is shifted and its low byte kept: i = 1 gives 187, i = 2 gives 119. The
        // content is the same on every run.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(root_ / "media.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        mediaserver::MediaServerConfig config;
        config.root = root_;
        server_ = std::make_unique<mediaserver::MediaServer>(config, log_);
        if (!server_->start()) std::cerr << "media server did not start\n";
        url_ = "http://127.0.0.1:" + std::to_string(server_->port()) + "/media.bin";
    }
    ~LoopbackServer() {
        // Stops the server before its folder is deleted; log_, declared earlier than server_,
        // outlives it too.
        server_.reset();
        fs::remove_all(root_);
    }
    const std::string& url() const { return url_; }

private:
    fs::path root_;
    std::ostringstream log_;
    std::unique_ptr<mediaserver::MediaServer> server_;
    std::string url_;
};

LoopbackServer& server() {
    static LoopbackServer instance;
    return instance;
}

void download(benchmark::State& state, bool reportProgress, std::chrono::microseconds pollInterval) {
    stage::HttpClient client;
    int64_t progressEvents = 0;
    int64_t failures = 0;
    for (auto _ : state) {
        // The callbacks write this plain bool and the counters by reference, so the loop relies on
        // their running on this thread, within poll(). Both the response and the error callback
        // set it, so a failed download also ends the wait.
        bool done = false;
        stage::HttpListener listener{
            [&](int64_t, int64_t) { ++progressEvents; },
            [&](stage::HttpResponse&& response) {
                done = true;
                if (response.body.size() != kFileBytes) ++failures;
            },
            [&](const stage::HttpError&) {
                done = true;
                ++failures;
            },
        };
        // Declared after `done`, so it is destroyed first, while the variables its callbacks refer
        // to still exist.
        auto request = client.get(server().url(), std::move(listener), {.reportProgress = reportProgress});
        while (!done) {
            client.poll();
            // The pause follows the last poll too, so at 16,667 microseconds each download takes
            // at least one whole interval.
            if (pollInterval.count() > 0) std::this_thread::sleep_for(pollInterval);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
    // kAvgIterations divides the total by the iterations: 300 events over 3 downloads show as 100.
    // `failures` stays a plain total.
    state.counters["progress_per_download"] =
        benchmark::Counter(static_cast<double>(progressEvents), benchmark::Counter::kAvgIterations);
    state.counters["failures"] = static_cast<double>(failures);
}

// The empty braces are a zero interval, which makes the loop poll without sleeping.
void BM_Download20MB_ProgressOn(benchmark::State& state) { download(state, true, {}); }
void BM_Download20MB_ProgressOff(benchmark::State& state) { download(state, false, {}); }
void BM_Download20MB_ProgressOn_60HzPolls(benchmark::State& state) {
    download(state, true, std::chrono::microseconds(16'667));
}

// Wall time, since time spent waiting or asleep would not show in this thread's processor time.
BENCHMARK(BM_Download20MB_ProgressOn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download20MB_ProgressOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download20MB_ProgressOn_60HzPolls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
