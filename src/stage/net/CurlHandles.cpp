/*
 * Ties curl's global set-up to a static whose constructor first opens the library, so the library
 * outlives the final cleanup.
 */
#include "stage/net/CurlHandles.h"

namespace stage {
namespace {

struct CurlGlobal {
    CurlGlobal() { curlLibrary().globalInit(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curlLibrary().globalCleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace

void ensureCurlGlobalInit() {
    static const CurlGlobal global;
}

}  // namespace stage
