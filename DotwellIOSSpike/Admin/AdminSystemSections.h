#pragma once
// What the system and info sections read and report, apart from their rows.
//
// Main run loop.
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace dotwell::admin {

/// Asks the publishing kit's account manager for an access token and reports only whether one
/// came (to the token report sink: one line on the standard output). Returns at once.
void logAccessToken();
/// Asks for a token through `request` (which completes with a token or an error, on any
/// thread) and reports only whether one came, on the main loop. No request: "not obtained".
using TokenCompletion = std::function<void(std::optional<std::string> token, std::exception_ptr error)>;
void logAccessToken(const std::function<void(TokenCompletion)>& request);
/// Where the token check's outcome goes; tests replace it. The token is never handed over.
std::function<void(bool obtained)>& tokenReportSink();
/// The package's short version, "?" when it has none.
std::string versionText();
/// "loc_debug_longest" of the standard defaults; a value that is not a Boolean reads as off.
bool longestLocalizations();

}  // namespace dotwell::admin
