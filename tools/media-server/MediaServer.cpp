#include "media-server/MediaServer.h"

#include <httplib.h>

#include <chrono>

#include "media-server/FileResponses.h"

namespace mediaserver {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr auto kStartWait = std::chrono::seconds(5);
// How long a connection may wait for its request, the first one included: a client on a loaded
// machine can take seconds between connecting and sending, and closing before is an empty reply.
// A connection left open at stop() holds it up this long, so clients close theirs first.
constexpr time_t kKeepAliveSeconds = 60;

}  // namespace

MediaServer::MediaServer(MediaServerConfig config, std::ostream& log)
    : config_(std::move(config)), log_(log), server_(std::make_unique<httplib::Server>()) {
    const auto get = [this](const httplib::Request& request, httplib::Response& response) {
        answerGet(*this, request, response);
    };
    const auto other = [this](const httplib::Request& request, httplib::Response& response) {
        answerOtherMethod(*this, request, response);
    };
    server_->set_keep_alive_timeout(kKeepAliveSeconds);
    server_->Get(".*", get);
    server_->Post(".*", other);
    server_->Put(".*", other);
    server_->Patch(".*", other);
    server_->Delete(".*", other);
    server_->Options(".*", other);
}

MediaServer::~MediaServer() {
    stop();
    if (thread_.joinable()) thread_.join();
}

bool MediaServer::bind() {
    if (config_.port == 0) {
        port_ = server_->bind_to_any_port(kLoopback);
        return port_ > 0;
    }
    port_ = config_.port;
    return server_->bind_to_port(kLoopback, port_);
}

bool MediaServer::serve() { return server_->listen_after_bind(); }

bool MediaServer::start() {
    if (!bind()) return false;
    thread_ = std::thread([this] { serve(); });
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return server_->is_running();
}

void MediaServer::stop() {
    {
        const std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
}

void MediaServer::delayAnswer() {
    if (config_.delayMs <= 0) return;
    std::unique_lock lock(stopMutex_);
    stopSignal_.wait_for(lock, std::chrono::milliseconds(config_.delayMs),
                         [this] { return stopping_ || released_; });
}

void MediaServer::release() {
    {
        const std::lock_guard lock(stopMutex_);
        released_ = true;
    }
    stopSignal_.notify_all();
}

void MediaServer::logRequest(const std::string& method, const std::string& path, int status,
                             std::size_t bytes) {
    const std::lock_guard lock(logMutex_);
    log_ << method << ' ' << path << ' ' << status << ' ' << bytes << std::endl;
}

}  // namespace mediaserver
