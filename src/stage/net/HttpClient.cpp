/*
 * Gives callers a client and move-only request handles over a shared CurlTransfers. The client
 * owns the transfers and each handle refers to them weakly, so a handle that outlives its client
 * has nothing left to cancel. get() registers a request, and poll() drives it.
 */
#include "stage/net/HttpClient.h"

#include <utility>

#include "stage/net/CurlTransfers.h"

namespace stage {

HttpRequest::HttpRequest(std::weak_ptr<CurlTransfers> transfers, uint64_t id)
    : transfers_(std::move(transfers)), id_(id) {}

// Ids start at 1, so the 0 left behind matches no transfer.
HttpRequest::HttpRequest(HttpRequest&& other) noexcept
    : transfers_(std::move(other.transfers_)), id_(std::exchange(other.id_, 0)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // Otherwise the old request would run on with no handle able to cancel it.
        cancel();
        transfers_ = std::move(other.transfers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

void HttpRequest::cancel() {
    if (const auto transfers = transfers_.lock()) transfers->cancel(id_);
    // Makes a second cancel(), such as the destructor's, do nothing.
    transfers_.reset();
}

bool HttpRequest::active() const {
    const auto transfers = transfers_.lock();
    return transfers && transfers->isActive(id_);
}

HttpClient::HttpClient(HttpClientOptions options)
    : transfers_(std::make_shared<CurlTransfers>(std::move(options.trustedCaFile))) {}

HttpClient::~HttpClient() = default;

HttpRequest HttpClient::get(const std::string& url, HttpListener listener, HttpOptions options) {
    const uint64_t id = transfers_->start(url, std::move(listener), options);
    return HttpRequest(transfers_, id);
}

void HttpClient::poll() {
    // A listener may destroy this client; the transfers stay alive until poll() returns.
    const auto keepAlive = transfers_;
    keepAlive->poll();
}

std::size_t HttpClient::activeCount() const { return transfers_->activeCount(); }

}  // namespace stage
