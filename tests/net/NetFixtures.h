#pragma once
// Shared pieces of the network tests: a temporary folder, a media server on 127.0.0.1 in this
// process, an event recorder and a bounded poll loop.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media-server/MediaServer.h"
#include "stage/net/HttpClient.h"
#include "support/TempFolder.h"

namespace nettest {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

inline void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Recorded {
    std::vector<std::pair<int64_t, int64_t>> progress;  // (loaded, total)
    std::optional<stage::HttpResponse> response;
    std::optional<stage::HttpError> error;
    int finals = 0;
    int events() const { return static_cast<int>(progress.size()) + finals; }
};

inline stage::HttpListener recordInto(Recorded& into) {
    return {
        [&into](int64_t loaded, int64_t total) { into.progress.emplace_back(loaded, total); },
        [&into](stage::HttpResponse&& response) {
            into.response = std::move(response);
            ++into.finals;
        },
        [&into](const stage::HttpError& error) {
            into.error = error;
            ++into.finals;
        },
    };
}

// Polls like a frame loop until `done` holds; the limit only keeps a broken test from hanging.
template <typename Done>
bool pollUntil(stage::HttpClient& client, Done done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool pollUntilIdle(stage::HttpClient& client, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return pollUntil(client, [&client] { return client.activeCount() == 0; }, limit);
}

// A media server over a temporary root, running on its own thread.
class ServedFolder {
public:
    explicit ServedFolder(mediaserver::MediaServerConfig faults = {}) {
        faults.root = folder_.path() / "root";
        fs::create_directories(faults.root);
        root_ = faults.root;
        server_ = std::make_unique<mediaserver::MediaServer>(std::move(faults), log_);
        started_ = server_->start();
    }
    bool started() const { return started_; }
    const fs::path& root() const { return root_; }
    const fs::path& outside() const { return folder_.path(); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_->port()) + path;
    }
    std::vector<std::uint8_t> addFile(const std::string& name, std::size_t size) {
        auto bytes = randomBytes(size, static_cast<std::uint32_t>(size));
        writeFile(root_ / name, bytes);
        return bytes;
    }
    // Stops the server (joining its threads) and returns everything it logged.
    std::string stopAndTakeLog() {
        server_.reset();
        return log_.str();
    }

private:
    TempFolder folder_{"net"};
    fs::path root_;
    std::ostringstream log_;
    std::unique_ptr<mediaserver::MediaServer> server_;
    bool started_ = false;
};

}  // namespace nettest
