/*
 * Carries one GET from its options to a response or an error. The constructor configures the easy
 * handle, curl then calls receive() with each piece of the body, and finish() stores curl's
 * result. failure() afterwards weighs the start failure, the size flags, curl's code and the HTTP
 * status, in that order. When it returns nothing, takeResponse() hands over the body.
 */
#include "stage/net/CurlTransfer.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "stage/net/HttpFailure.h"
#include "stage/net/UrlCredentials.h"

namespace stage {
namespace {

// Small enough that a large download reports progress several times, large enough for throughput.
constexpr long kReceiveBufferBytes = 64 * 1024;
// A hostile Content-Length must not make us allocate up front.
constexpr int64_t kMaxReserveBytes = int64_t{64} * 1024 * 1024;

// Negative values become 0, and where long has 32 bits a larger value stops at LONG_MAX instead of
// wrapping.
long toCurlLong(int64_t value) { return static_cast<long>(std::clamp<int64_t>(value, 0, LONG_MAX)); }

// curl takes the stall time in whole seconds, so this rounds up: 1500 ms gives 2 and 1 ms gives 1.
// Rounding down would turn 1 ms into 0, which switches the stall check off.
long stallSeconds(int64_t stallMs) {
    if (stallMs <= 0) return 0;
    return toCurlLong(stallMs / 1000 + (stallMs % 1000 != 0 ? 1 : 0));
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }

}  // namespace

CurlTransfer::CurlTransfer(uint64_t id, const std::string& url, HttpListener listener,
                           const HttpOptions& options, const std::string& trustedCaFile)
    : id_(id),
      easy_(curlLibrary().loaded() ? curlLibrary().easyInit() : nullptr),
      listener_(std::move(listener)),
      safeUrl_(withoutUrlCredentials(url)),
      reportProgress_(options.reportProgress),
      maxBodyBytes_(std::max<int64_t>(options.maxBodyBytes, 0)) {
    // The handle is also null when the library did not load, so this must come before configure(),
    // which calls through the library's pointers.
    if (!easy_) {
        failToStart("curl could not create a request");
        return;
    }
    configure(url, options, trustedCaFile);
}

void CurlTransfer::configure(const std::string& url, const HttpOptions& options, const std::string& trustedCaFile) {
    CURL* easy = easy_.get();
    // The chain ends at the first refused option. curl copies the URL and CA path strings, but
    // keeps the addresses of this object and of curlMessage_, which is why a transfer must not
    // move.
    const bool ok =
        curlLibrary().easySetopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_TIMEOUT_MS, toCurlLong(options.timeoutMs)) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toCurlLong(options.connectTimeoutMs)) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds(options.stallTimeoutMs)) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::receive) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_PRIVATE, this) == CURLE_OK &&
        curlLibrary().easySetopt(easy, CURLOPT_ERRORBUFFER, curlMessage_) == CURLE_OK &&
        (trustedCaFile.empty() || curlLibrary().easySetopt(easy, CURLOPT_CAINFO, trustedCaFile.c_str()) == CURLE_OK);
    if (!ok) failToStart("curl refused the request's options");
}

// CurlTransfers also calls this for a running request when the whole multi handle fails. It makes
// finished() true, and failure() then returns this error ahead of anything else.
void CurlTransfer::failToStart(std::string what) { startFailure_ = describeStartFailure(safeUrl_, what); }

// Returning fewer bytes than given makes curl end the request; nothing may throw through curl.
std::size_t CurlTransfer::receive(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    // Checked before the body grows: with a cap of 100 and 90 bytes held, a piece of 20 ends the
    // request and the body stays at 90. Exactly 100 bytes still pass.
    if (std::cmp_greater(transfer.body_.size() + bytes, transfer.maxBodyBytes_)) {
        transfer.tooLarge_ = true;
        return 0;
    }
    try {
        if (transfer.body_.empty()) {
            // Space is reserved once, at the first piece. An unknown length is -1 and reserves
            // nothing, leaving the vector to grow by itself.
            const int64_t announced = std::min(transfer.announcedLength(), transfer.maxBodyBytes_);
            if (announced > 0)
                transfer.body_.reserve(static_cast<std::size_t>(std::min(announced, kMaxReserveBytes)));
        }
        transfer.body_.insert(transfer.body_.end(), data, data + bytes);
    } catch (const std::bad_alloc&) {
        // tooLarge_ selects the error in failure(), while outOfMemory_ only changes its wording,
        // so both are set.
        transfer.tooLarge_ = transfer.outOfMemory_ = true;
        return 0;
    }
    return bytes;
}

int64_t CurlTransfer::announcedLength() const {
    curl_off_t length = -1;
    if (curlLibrary().easyGetinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length;
}

// Listeners get 0 for an unknown length, while the error descriptions need the -1 of
// announcedLength().
int64_t CurlTransfer::total() const { return std::max<int64_t>(announcedLength(), 0); }

long CurlTransfer::status() const {
    long status = 0;
    if (curlLibrary().easyGetinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return 0;
    return status;
}

std::optional<HttpError> CurlTransfer::failure() const {
    // Must come first: a transfer that failed to start may have no easy handle for status() and
    // announcedLength() to ask.
    if (startFailure_) return startFailure_;
    const FailedTransfer described{safeUrl_, status(), body_.size(), announcedLength()};
    // Tested before curl's code, because a refused piece reaches curl as a mere write error and
    // the real cause would be lost.
    if (tooLarge_) return describeTooLarge(described, maxBodyBytes_, outOfMemory_);
    const CURLcode code = result_.value_or(CURLE_FAILED_INIT);
    if (code != CURLE_OK) return describeCurlFailure(code, curlMessage_, described);
    if (!isSuccess(described.status)) return describeStatusFailure(described);
    return std::nullopt;
}

// Moves the body out, so it can be called only once, and loaded() no longer tells the size
// afterwards.
HttpResponse CurlTransfer::takeResponse() { return HttpResponse{status(), std::move(body_)}; }

}  // namespace stage
