#include "stage/net/UrlCredentials.h"

namespace stage {

std::string withoutUrlCredentials(std::string_view text) {
    std::string out(text);
    constexpr std::string_view kSchemeEnd = "://";
    for (auto at = out.find(kSchemeEnd); at != std::string::npos; at = out.find(kSchemeEnd, at)) {
        at += kSchemeEnd.size();
        const auto authorityEnd = out.find_first_of("/?# \t\r\n\"'<>", at);
        const auto authority = std::string_view(out).substr(at, authorityEnd - at);
        const auto userEnd = authority.rfind('@');
        if (userEnd != std::string_view::npos) out.erase(at, userEnd + 1);
    }
    return out;
}

}  // namespace stage
