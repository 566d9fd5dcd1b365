#pragma once
// One GET on a curl easy handle: its options, the body as it arrives and its outcome. Pinned in
// memory (curl holds pointers to it), so always owned through a unique_ptr.

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stage/net/CurlHandles.h"
#include "stage/net/HttpTypes.h"

namespace stage {

class CurlTransfer {
public:
    CurlTransfer(uint64_t id, const std::string& url, HttpListener listener, const HttpOptions& options,
                 const std::string& trustedCaFile);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    uint64_t id() const { return id_; }
    CURL* easy() const { return easy_.get(); }
    HttpListener& listener() { return listener_; }

    // Set up and not refused by curl; only such transfers join the multi handle.
    bool startable() const { return !startFailure_; }
    void failToStart(std::string what);
    void finish(CURLcode result) { result_ = result; }
    bool finished() const { return result_.has_value() || startFailure_.has_value(); }

    // A progress event is due when bytes arrived since the last one.
    bool progressDue() const { return reportProgress_ && body_.size() > reportedBytes_; }
    void markProgressReported() { reportedBytes_ = body_.size(); }
    int64_t loaded() const { return static_cast<int64_t>(body_.size()); }
    int64_t total() const;  // 0 when unknown

    // After finished(): the error, or nothing when the body is a complete 2xx answer.
    std::optional<HttpError> failure() const;
    HttpResponse takeResponse();

private:
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    void configure(const std::string& url, const HttpOptions& options, const std::string& trustedCaFile);
    int64_t announcedLength() const;  // -1 when unknown
    long status() const;

    uint64_t id_;
    CurlEasy easy_;
    HttpListener listener_;
    std::string safeUrl_;
    bool reportProgress_;
    int64_t maxBodyBytes_;
    bool tooLarge_ = false;
    bool outOfMemory_ = false;
    std::vector<std::uint8_t> body_;
    std::size_t reportedBytes_ = 0;
    std::optional<CURLcode> result_;
    std::optional<HttpError> startFailure_;
    char curlMessage_[CURL_ERROR_SIZE] = {};
};

}  // namespace stage
