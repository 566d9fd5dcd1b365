#pragma once
// The entry class on a headless app with fresh folders: packages built with zm-pack's library, side
// files written beside the application, trace lines collected. The installer sees no network, so it
// never sends a request nor arms its time-out: without a cached list the media gate stays shut.
// The developer's trace lines are on, so tests see every line.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZelmorPlayer.h"
#include "zm-pack/ZmPack.h"
#include "stage/sys/Files.h"
#include "support/FakeNetwork.h"
#include "support/Harness.h"
#include "support/ScopedEnvironment.h"

class StartupFixture : public ::testing::Test {
protected:
    static constexpr const char* kScript =
        "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"/></inst></node></scene></qvscript>";

    std::filesystem::path application() { return harness.app().folders().application; }
    std::filesystem::path documents() { return harness.app().folders().documents; }
    std::filesystem::path tempPackage() { return documents() / "Zelmor" / "temp" / "test.zm"; }

    static std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

    void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(stage::files::writeWhole(file, bytes)) << file;
    }
    void writeFile(const std::filesystem::path& file, const std::string& text) { writeFile(file, bytesOf(text)); }

    void writePackage(const std::filesystem::path& file, const std::string& script = kScript) {
        zmpack::ZmPackResult pack = zmpack::packZm({{"script.xml", bytesOf(script)}});
        ASSERT_TRUE(pack.ok()) << pack.error;
        writeFile(file, pack.bytes);
    }
    void writeBadMagic(const std::filesystem::path& file) {
        zmpack::ZmPackResult pack = zmpack::packZm({{"script.xml", bytesOf(kScript)}});
        pack.bytes[0] ^= 0xFF;
        writeFile(file, pack.bytes);
    }

    // Again on the same app: the new entry replaces the old one.
    ZelmorPlayer& start() {
        if (entry) harness.root().removeChild(entry.get());
        entry = std::make_shared<ZelmorPlayer>(harness.app(), ZELMOR_SOURCE_DIR "/res", std::nullopt,
                                               [this](const std::string& line) { traces.push_back(line); },
                                               std::make_shared<FakeNetwork>(false));
        harness.root().addChild(entry);
        return *entry;
    }
    ZmPlayer& player() {
        EXPECT_TRUE(entry && entry->pPlayer);
        return *entry->pPlayer;
    }

    ScopedEnvironment tracing{ZelmorPlayer::kTraceVariable, "1"};
    stage::test::Harness harness;
    std::shared_ptr<ZelmorPlayer> entry;
    std::vector<std::string> traces;
};
