#pragma once
// URLs in messages never show their user:password@ part.

#include <string>
#include <string_view>

namespace stage {

// Removes the user-information part of every "scheme://user:password@host" in a text.
std::string withoutUrlCredentials(std::string_view text);

}  // namespace stage
