#pragma once
// The installer against a real media server on 127.0.0.1: temporary old and media folders, the
// application's own dialog clip, a virtual clock for the time-out and a network query the test sets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file/Croud.h"
#include "media-server/MediaServer.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"
#include "stage/sys/Clock.h"
#include "support/FakeNetwork.h"
#include "support/TempFolder.h"

namespace crouds {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes randomBytes(std::size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Random content behind a two-byte marker: FF FB for an MP3, "PK" for a ZIP.
inline Bytes mediaBytes(uint8_t first, uint8_t second, std::size_t size, uint32_t seed) {
    Bytes bytes = randomBytes(size, seed);
    if (size > 0) bytes[0] = first;
    if (size > 1) bytes[1] = second;
    return bytes;
}
inline Bytes mp3(std::size_t size, uint32_t seed = 1) { return mediaBytes(0xFF, 0xFB, size, seed); }
inline Bytes zip(std::size_t size, uint32_t seed = 2) { return mediaBytes('P', 'K', size, seed); }

inline void writeFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void writeText(const fs::path& path, const std::string& text) { writeFile(path, Bytes(text.begin(), text.end())); }
inline Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline std::string readText(const fs::path& path) {
    const Bytes bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

struct Listed {
    std::string name;
    std::string size;
};

// A resource list; entries go into one res="720" group.
inline std::string listXml(const std::vector<Listed>& files, const std::string& folder = Croud::kFolderToken,
                           const std::string& check = "ok", const std::string& ver = "1",
                           const std::string& versions = "") {
    std::string xml = "<resource check=\"" + check + "\" ver=\"" + ver + "\" path720=\"" + folder + "\">";
    xml += "<version>" + versions + "</version><file res=\"720\">";
    for (const Listed& file : files) xml += "<file name=\"" + file.name + "\" size=\"" + file.size + "\"/>";
    return xml + "</file><file res=\"480\"><file name=\"low.kqm\" size=\"3\"/></file></resource>";
}

// Every file under a folder with its bytes, for "nothing else changed".
inline std::map<std::string, Bytes> snapshot(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = readFile(entry.path());
    return files;
}

class CroudFixture : public ::testing::Test {
protected:
    // A server delay that no test outlasts: its answers come only after releaseServer().
    static constexpr int64_t kHeld = 3'600'000;

    CroudFixture() {
        clips_.loadFolder(fs::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
        network_ = std::make_shared<FakeNetwork>();
    }
    ~CroudFixture() override {
        croud.reset();
        server_.reset();
    }

    fs::path root() const { return temp_.path(); }
    fs::path oldFolder() const { return root() / "storage" / "quorvel" / "r81" / "bgm"; }
    fs::path mediaFolder() const { return root() / "documents" / "quorvel" / "r81" / "bgm"; }
    fs::path served() const { return root() / "served"; }
    fs::path servedMedia(const std::string& folder = Croud::kFolderToken) const { return served() / "r81" / folder; }
    std::string mediaText() const { return mediaFolder().generic_string() + "/"; }

    void serveList(const std::string& xml) { writeText(served() / "r81" / "r81_v1_resource.xml", xml); }
    void serveRetryList(const std::string& xml) { writeText(served() / "r81" / "r81_v1_resource_retry.xml", xml); }
    void serveMedia(const std::string& name, const Bytes& bytes) { writeFile(servedMedia() / name, bytes); }
    void cacheList(const std::string& xml) { writeText(oldFolder() / "resource.xml", xml); }

    void startServer(mediaserver::MediaServerConfig faults = {}) {
        faults.root = served();
        fs::create_directories(served());
        server_ = std::make_unique<mediaserver::MediaServer>(std::move(faults), serverLog_);
        ASSERT_TRUE(server_->start());
        serverUrl = "http://127.0.0.1:" + std::to_string(server_->port());
    }
    // Lets the answers of a server started with kHeld go.
    void releaseServer() { server_->release(); }
    // Ends the installer (and so its connections), stops the server and returns its request log.
    std::string stopServer() {
        croud.reset();
        server_.reset();
        return serverLog_.str();
    }

    void makeCroud() {
        dialog = std::dynamic_pointer_cast<stage::Clip>(clips_.make("MyCroudMsg"));
        ASSERT_TRUE(dialog);
        Croud::Platform platform;
        platform.quit = [this] { ++quits; };
        platform.trace = [this](const std::string& line) { traces.push_back(line); };
        platform.network = network_;
        croud = std::make_unique<Croud>("google", 1, "1", oldFolder().generic_string() + "/", mediaText(), dialog,
                                        serverUrl, clock, platform);
    }

    // Polls like a frame loop, recording every text the dialog showed, until the predicate holds. The
    // virtual clock stands still meanwhile, so the installer's time-out never races the loopback
    // server; the limit only keeps a broken test from hanging.
    template <typename Done>
    bool pollUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ready = croud->update();
            if (shown() && (seen.empty() || seen.back() != text())) seen.push_back(text());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool pollUntilAction(int action) {
        return pollUntil([&] { return croud->action() == action; });
    }
    // Polls for a while whatever happens.
    void pollFor(std::chrono::milliseconds span) {
        pollUntil([] { return false; }, span);
    }

    std::string text() const { return dialog->childAs<stage::TextField>("MyText")->text(); }
    bool shown() const { return dialog->visible(); }
    // "E", "O", "D" for the visible buttons Exit, OK, Download.
    std::string buttons() const {
        std::string out;
        if (dialog->child("MyExit")->visible()) out += 'E';
        if (dialog->child("MyOk")->visible()) out += 'O';
        if (dialog->child("MyDown")->visible()) out += 'D';
        return out;
    }
    void click(const std::string& name) {
        auto* button = dialog->childAs<stage::Button>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->handler(stage::PointerKind::Click));
        button->handler(stage::PointerKind::Click)({});
    }

    // The dialog shows "\r" as a line break.
    static std::string shownAs(std::string message) {
        for (char& c : message)
            if (c == '\r') c = '\n';
        return message;
    }

    stage::VirtualClock clock;
    std::string serverUrl = "http://127.0.0.1:9";
    std::shared_ptr<stage::Clip> dialog;
    std::unique_ptr<Croud> croud;
    bool ready = false;
    int quits = 0;
    std::vector<std::string> traces;
    std::vector<std::string> seen;
    std::shared_ptr<FakeNetwork> network_;

private:
    TempFolder temp_;
    stage::ClipLibrary clips_;
    std::ostringstream serverLog_;
    std::unique_ptr<mediaserver::MediaServer> server_;
};

}  // namespace crouds
