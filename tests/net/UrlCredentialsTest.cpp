#include <gtest/gtest.h>

#include "stage/net/UrlCredentials.h"

namespace {

TEST(UrlCredentials, StripsUserInformationFromEveryUrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://user:pass@host/a", "http://host/a"},
        {"https://user@host:8443", "https://host:8443"},
        {"http://u:p@a/x and https://v:q@b/y", "http://a/x and https://b/y"},
        {"http://user:p@ss@host/", "http://host/"},
        {"http://host/path@not-credentials", "http://host/path@not-credentials"},
        {"http://host?q=a@b", "http://host?q=a@b"},
        {"no url at all", "no url at all"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(stage::withoutUrlCredentials(text), expected) << text;
}

}  // namespace
