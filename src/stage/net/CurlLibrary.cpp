/*
 * Fills the table of curl function pointers that the networking code calls through. The first
 * curlLibrary() call hands bindAll to openLibrary to look up the symbols by name, and later calls
 * return the same object.
 */
#include "stage/net/CurlLibrary.h"


namespace stage {
namespace {

// The && chain stops at the first symbol that fails to bind, so the pointers listed after it keep
// their null defaults.
bool bindAll(const SharedLibrary& library, CurlLibrary& curl, std::string& error) {
    return library.bind(curl.globalInit, "curl_global_init", error) &&
           library.bind(curl.globalCleanup, "curl_global_cleanup", error) &&
           library.bind(curl.easyInit, "curl_easy_init", error) &&
           library.bind(curl.easyCleanup, "curl_easy_cleanup", error) &&
           library.bind(curl.easySetopt, "curl_easy_setopt", error) &&
           library.bind(curl.easyGetinfo, "curl_easy_getinfo", error) &&
           library.bind(curl.easyStrerror, "curl_easy_strerror", error) &&
           library.bind(curl.multiInit, "curl_multi_init", error) &&
           library.bind(curl.multiCleanup, "curl_multi_cleanup", error) &&
           library.bind(curl.multiAddHandle, "curl_multi_add_handle", error) &&
           library.bind(curl.multiRemoveHandle, "curl_multi_remove_handle", error) &&
           library.bind(curl.multiPerform, "curl_multi_perform", error) &&
           library.bind(curl.multiInfoRead, "curl_multi_info_read", error) &&
           library.bind(curl.multiStrerror, "curl_multi_strerror", error);
}

}  // namespace

const CurlLibrary& curlLibrary() {
    // A caller must check loaded() before using a pointer from this table.
    static const CurlLibrary curl = openLibrary<CurlLibrary>("libcurl.so.4", "curl", bindAll);
    return curl;
}

}  // namespace stage
