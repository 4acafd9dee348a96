#pragma once
// Outside text as it may appear in a log line: valid UTF-8 (invalid bytes replaced by U+FFFD)
// and bounded, so a service's answer can neither flood the log nor break its encoding.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvik {

/// Server text quoted in a log line is cut to this many bytes.
inline constexpr std::size_t kMaxLoggedTextBytes = 256;

/// `bytes` as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8Lossy(std::string_view bytes);

/// utf8Lossy(`text`) cut at a character boundary to at most `limit` bytes; a cut text ends with
/// "…" and the full length, as in "abc… (1024 bytes)".
std::string logText(std::string_view text, std::size_t limit = kMaxLoggedTextBytes);

}  // namespace orvik
