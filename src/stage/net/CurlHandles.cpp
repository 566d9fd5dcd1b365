#include "stage/net/CurlHandles.h"

namespace stage {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace

void ensureCurlGlobalInit() {
    static const CurlGlobal global;
}

}  // namespace stage
