/*
 * Builds the errors that listeners receive. Each describe function picks a kind and an optional
 * detail, and make() joins them with the URL and a headline into one sentence. Curl failures go
 * through kindOf() first, which sorts curl's many codes into the few kinds callers can act on.
 */
#include "stage/net/HttpFailure.h"

#include <utility>

#include "stage/net/CurlLibrary.h"
#include "stage/net/UrlCredentials.h"

namespace stage {
namespace {

HttpErrorKind kindOf(CURLcode code, const FailedTransfer& transfer) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpErrorKind::ConnectionFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::TimedOut;
        case CURLE_PARTIAL_FILE:
            return HttpErrorKind::CutBody;
        case CURLE_RECV_ERROR:
            // A receive error counts as a cut body only when a length was announced and not
            // reached: 400 of 1000 bytes is CutBody, while an unknown length (-1) is Other.
            // std::cmp_less compares the unsigned count with the signed length by value.
            return transfer.announced > 0 && std::cmp_less(transfer.received, transfer.announced)
                       ? HttpErrorKind::CutBody
                       : HttpErrorKind::Other;
        default:
            return HttpErrorKind::Other;
    }
}

std::string headline(HttpErrorKind kind, const FailedTransfer& transfer) {
    switch (kind) {
        case HttpErrorKind::ConnectionFailed:
            return "connection failed";
        case HttpErrorKind::TimedOut:
            return "timed out";
        case HttpErrorKind::CutBody:
            return "body cut short: received " + std::to_string(transfer.received) + " of " +
                   std::to_string(transfer.announced) + " bytes";
        case HttpErrorKind::HttpStatus:
            return "server answered " + std::to_string(transfer.status);
        case HttpErrorKind::TooLarge:
            return "body too large";
        case HttpErrorKind::Other:
            break;
    }
    return "failed";
}

// With status 404 and no detail, the text after the URL is just "server answered 404"; a detail
// follows in parentheses.
HttpError make(HttpErrorKind kind, const FailedTransfer& transfer, const std::string& detail) {
    std::string reason = "GET " + transfer.safeUrl + ": " + headline(kind, transfer);
    if (!detail.empty()) reason += " (" + detail + ")";
    // Applied to the whole sentence, not just the URL, since the detail can be curl's own text and
    // might quote a URL.
    return {kind, transfer.status, withoutUrlCredentials(reason)};
}

}  // namespace

HttpError describeCurlFailure(CURLcode code, const char* curlMessage, const FailedTransfer& transfer) {
    // curl's message for this request is more specific, but the buffer can be empty, and then the
    // general text for the code stands in.
    const std::string detail = curlMessage != nullptr && *curlMessage != '\0' ? curlMessage
                                                                              : curlLibrary().easyStrerror(code);
    return make(kindOf(code, transfer), transfer, detail);
}

HttpError describeStatusFailure(const FailedTransfer& transfer) {
    return make(HttpErrorKind::HttpStatus, transfer, {});
}

HttpError describeTooLarge(const FailedTransfer& transfer, int64_t cap, bool outOfMemory) {
    return make(HttpErrorKind::TooLarge, transfer,
                outOfMemory ? "no memory for " + std::to_string(transfer.received) + " more bytes"
                            : "more than the " + std::to_string(cap) + " bytes expected");
}

HttpError describeStartFailure(const std::string& safeUrl, const std::string& what) {
    // Status 0, no bytes and length -1 describe a request without an answer, and Other yields the
    // plain headline "failed".
    return make(HttpErrorKind::Other, FailedTransfer{safeUrl, 0, 0, -1}, what);
}

}  // namespace stage
