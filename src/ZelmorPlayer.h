#pragma once
// The entry class: the application's root content. It finds and opens the resource package, creates
// the player, runs its start-up, shows it and hands the platform's frame, key, activation and
// pointer events to it. Without a package it stays an empty container that reacts to nothing.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ZelmorPreload.h"
#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Container.h"

namespace stage {
class App;
class NetworkInterfaces;
}  // namespace stage

class ZelmorPlayer : public stage::Container {
public:
    using Sink = std::function<void(const std::string&)>;
    // resourceFolder holds the application's clips/ and fonts/; server is the resource server's
    // address from the command line, if given. Lines go to the sink, or to stderr when it is empty:
    // failures the user must know of always, the developer's trace lines only while debugging is
    // asked for (traceWanted, or "debug.xml"); network answers the installer's "is there a network"
    // (the system's when null). Create with std::make_shared and add to the stage's root.
    ZelmorPlayer(stage::App& app, const std::filesystem::path& resourceFolder,
                 const std::optional<std::string>& server = {}, Sink trace = {},
                 std::shared_ptr<const stage::NetworkInterfaces> network = nullptr);
    // The same with the package and the clip library read ahead (ZelmorPreload::read with clipTrace).
    ZelmorPlayer(stage::App& app, ZelmorPreload preload, const std::filesystem::path& resourceFolder,
                 const std::optional<std::string>& server = {}, Sink trace = {},
                 std::shared_ptr<const stage::NetworkInterfaces> network = nullptr);

    // The clip library's warnings: the developer's log, so silent unless traceWanted.
    static stage::ClipTrace clipTrace(Sink sink);
    static constexpr const char* kTraceVariable = "ZELMOR_TRACE";
    // The environment variable is set to anything but "" or "0".
    static bool traceWanted();

    // The whole stage, so pointer events reach the player over empty areas too (once wired).
    bool hitTestContent(stage::Point local) const override;

    std::shared_ptr<ZmFile> pFile;
    std::shared_ptr<ZmPlayer> pPlayer;  // null when no package opened

private:
    void wireEvents(stage::App& app);

    stage::ClipLibrary clips_;
};
