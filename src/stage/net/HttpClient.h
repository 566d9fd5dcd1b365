#pragma once
// HTTP(S) GET of raw bytes for the frame loop: requests run on curl's multi interface and advance only
// when the loop calls poll(), which never blocks. One thread; certificates are verified as curl does
// by default. Only http and https URLs are fetched; redirects are not followed.

#include <cstdint>
#include <memory>
#include <string>

#include "stage/net/HttpTypes.h"

namespace stage {

class CurlTransfers;

// The caller's hold on one request. Dropping or reassigning it cancels the request.
class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // No event of this request arrives afterwards, even one curl finished in the same poll.
    void cancel();
    // True until its complete or error event has been delivered or it is cancelled.
    bool active() const;

private:
    friend class HttpClient;
    HttpRequest(std::weak_ptr<CurlTransfers> transfers, uint64_t id);

    std::weak_ptr<CurlTransfers> transfers_;
    uint64_t id_ = 0;
};

struct HttpClientOptions {
    // A PEM file of certificate authorities trusted instead of the system's; for test servers.
    std::string trustedCaFile;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();  // cancels every request

    // Starts a GET; a failure to start is reported as an error event by the next poll().
    [[nodiscard]] HttpRequest get(const std::string& url, HttpListener listener, HttpOptions options = {});

    // Moves every request forward and delivers the events that are due. Called once per frame.
    void poll();

    std::size_t activeCount() const;

private:
    std::shared_ptr<CurlTransfers> transfers_;
};

}  // namespace stage
