/*
 * Puts the code into the what() text and keeps it for callers to branch on.
 */
#include <Platform/Net/URLError.h>

#include <fmt/core.h>

namespace platform::net {

URLError::URLError(int code, const std::string& message)
    : std::runtime_error(fmt::format("URL error {}: {}", code, message)), code_(code) {}

}  // namespace platform::net
