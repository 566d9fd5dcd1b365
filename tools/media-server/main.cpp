/*
 * Runs the server from parsed options to exit code: 2 for bad arguments, 1 when the folder, the
 * bind or serving fails. Binding must come before the port is announced.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "media-server/MediaServer.h"
#include "media-server/MediaServerOptions.h"

int main(int argc, char** argv) {
    using namespace mediaserver;
    const auto options = parseMediaServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::cout << mediaServerUsage();
        return 0;
    }
    if (!options.error.empty()) {
        std::cerr << "media-server: " << options.error << "\n" << mediaServerUsage();
        return 2;
    }
    std::error_code error;
    // The error_code overload makes a failed lookup count as "not a folder" instead of throwing.
    if (!std::filesystem::is_directory(options.config.root, error)) {
        std::cerr << "media-server: not a folder: " << options.config.root << "\n";
        return 1;
    }
    MediaServer server(options.config, std::cerr);
    if (!server.bind()) {
        std::cerr << "media-server: cannot listen on 127.0.0.1:" << options.config.port << "\n";
        return 1;
    }
    // std::endl flushes, so a process reading this through a pipe sees it before serve() starts.
    std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;
    return server.serve() ? 0 : 1;
}
