#pragma once
// Text that must be valid UTF-8 (a JSON document, a stored record) made from bytes that may not be.
#include <string>
#include <string_view>

namespace platform {

/// `text` with each ill-formed UTF-8 sequence replaced by U+FFFD, as a JSON writer's replace mode
/// does; valid text comes back unchanged.
std::string replacingInvalidUtf8(std::string_view text);

}  // namespace platform
