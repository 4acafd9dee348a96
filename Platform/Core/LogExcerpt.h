#pragma once
// A quote of content that could not be read (a damaged file, a server's answer) for a log line.
// Every line is escaped when it is written (control characters and bytes that are not UTF-8 as
// "\x9f"); an excerpt also keeps the quote short.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// At most `maxBytes` of `bytes`, escaped as a log line is, never cut inside a character;
/// "..." when cut.
std::string logExcerpt(std::string_view bytes, std::size_t maxBytes = 48);

}  // namespace platform
