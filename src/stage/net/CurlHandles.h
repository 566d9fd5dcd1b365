#pragma once
// Owners of curl's easy and multi handles, and the process-wide curl set-up they need.

#include "stage/net/CurlLibrary.h"

#include <memory>

namespace stage {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curlLibrary().easyCleanup(easy); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curlLibrary().multiCleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// curl_global_init once per process, curl_global_cleanup at exit.
void ensureCurlGlobalInit();

}  // namespace stage
