#pragma once
// UTF-8 text: reading and writing its sequences, and text that must be valid UTF-8 (a JSON
// document, a stored record) made from bytes that may not be.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The length of the well-formed UTF-8 sequence that starts at `text[at]` (1 for ASCII), or 0 when
/// none does: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

/// Appends the UTF-8 bytes of `codepoint`, a Unicode scalar value (not a surrogate, at most
/// U+10FFFF).
void appendUtf8(std::string& out, char32_t codepoint);

/// `text` with each ill-formed UTF-8 sequence replaced by U+FFFD, as a JSON writer's replace mode
/// does; valid text comes back unchanged.
std::string replacingInvalidUtf8(std::string_view text);

}  // namespace platform
