#pragma once
// Turns curl's outcome of a finished request into an HttpError with a plain reason.

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "stage/net/HttpTypes.h"

namespace stage {

struct FailedTransfer {
    const std::string& safeUrl;  // without credentials
    long status;                 // 0 when no answer arrived
    std::size_t received;
    int64_t announced;           // Content-Length, or -1
};

HttpError describeTooLarge(const FailedTransfer& transfer, int64_t cap, bool outOfMemory);

HttpError describeCurlFailure(CURLcode code, const char* curlMessage, const FailedTransfer& transfer);
HttpError describeStatusFailure(const FailedTransfer& transfer);
HttpError describeStartFailure(const std::string& safeUrl, const std::string& what);

}  // namespace stage
