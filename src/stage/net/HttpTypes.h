#pragma once
// What an HTTP GET is asked with and what it answers: options, the response, errors and the listener
// that receives a request's events.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

struct HttpOptions {
    int64_t timeoutMs = 30000;         // whole request; 0 = no limit
    int64_t connectTimeoutMs = 10000;  // connection set-up; 0 = curl's own 300 s
    int64_t stallTimeoutMs = 15000;    // no byte received for this long (whole seconds); 0 = no limit
    bool reportProgress = true;
    // A body that grows past this ends the request as TooLarge; every caller sets what it expects.
    int64_t maxBodyBytes = int64_t{64} * 1024 * 1024;
};

struct HttpResponse {
    long status = 0;  // always 2xx
    std::vector<std::uint8_t> body;
};

enum class HttpErrorKind {
    ConnectionFailed,  // refused, unreachable, name not found
    TimedOut,          // whole-request, connect or stall time-out
    CutBody,           // fewer bytes than the announced Content-Length
    HttpStatus,        // the server answered, but not with 2xx
    TooLarge,          // the body passed the request's cap, or there was no memory to hold it
    Other,             // TLS, protocol, bad URL, out of memory
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::Other;
    long status = 0;     // the answer's status when there was one
    std::string reason;  // for people and logs; URLs in it carry no credentials
};

// A request's events, each delivered from HttpClient::poll() only, in this order: progress (zero or
// more; at most one per poll, bytes loaded never decreasing), then exactly one of complete or error.
// Nothing arrives after cancel. Handlers may start and cancel requests.
struct HttpListener {
    std::function<void(int64_t loaded, int64_t total)> onProgress;  // total 0 when unknown
    std::function<void(HttpResponse&& response)> onComplete;
    std::function<void(const HttpError& error)> onError;
};

}  // namespace stage
