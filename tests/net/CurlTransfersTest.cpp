#include "stage/net/CurlTransfers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stage {
namespace {

// curl is opened at run time: without it a request fails with the loader's message, and polling
// calls none of its functions.
TEST(CurlTransfers, WithoutTheLibraryARequestFailsWithTheLoadersMessage) {
    CurlLibrary missing;
    missing.error = "curl: libcurl.so.4: cannot open shared object file";
    CurlTransfers transfers("", missing);
    std::optional<std::string> error;
    bool completed = false;
    HttpListener listener;
    listener.onError = [&error](const HttpError& e) { error = e.reason; };
    listener.onComplete = [&completed](HttpResponse&&) { completed = true; };
    const uint64_t id = transfers.start("http://127.0.0.1:9/package.zm", std::move(listener), HttpOptions{});
    transfers.poll();
    EXPECT_FALSE(completed);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot open shared object file"), std::string::npos) << *error;
    EXPECT_FALSE(transfers.isActive(id));
}

}  // namespace
}  // namespace stage
