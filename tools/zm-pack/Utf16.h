#pragma once
// UTF-8 to UTF-16 for package names; malformed input (overlong forms, surrogates, stray bytes) is refused.

#include <optional>
#include <string>
#include <string_view>

namespace zmpack {

std::optional<std::u16string> utf8ToUtf16(std::string_view text);

}  // namespace zmpack
