#pragma once
// A loopback HTTP server for a media folder, with fault injection for tests: a delay before every
// answer, bodies cut short under a full Content-Length, and forced error statuses. Each request is
// logged on one line: method, path, status, body bytes sent.
//
// Runs either on the caller's thread (bind, then serve) or on its own thread (start). Only ever
// listens on 127.0.0.1.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "media-server/MediaServerConfig.h"

namespace httplib {
class Server;
}

namespace mediaserver {

class MediaServer {
public:
    MediaServer(MediaServerConfig config, std::ostream& log);
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;
    ~MediaServer();  // stops and joins its own thread

    [[nodiscard]] bool bind();
    int port() const { return port_; }
    bool serve();  // blocks until stop()

    // bind() and serve() on a background thread; returns once the server accepts connections.
    [[nodiscard]] bool start();
    void stop();

    void logRequest(const std::string& method, const std::string& path, int status, std::size_t bytes);
    // Waits out the configured delay; cut short by stop() or release().
    void delayAnswer();
    // Ends every delay, now and for later requests: a test holds answers back with a long delay and
    // lets them go when it chooses.
    void release();
    const MediaServerConfig& config() const { return config_; }

private:
    MediaServerConfig config_;
    std::ostream& log_;
    std::mutex logMutex_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    bool released_ = false;
};

}  // namespace mediaserver
