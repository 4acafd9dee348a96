#pragma once
// What the system and info sections read and report, apart from their rows.
//
// Main run loop.
#include <functional>
#include <string>

namespace dotwell::admin {

/// Asks the publishing kit's account manager for an access token and reports only whether one
/// came (to the token report sink: one line on the standard output). Returns at once.
void logAccessToken();
/// Where the token check's outcome goes; tests replace it. The token is never handed over.
std::function<void(bool obtained)>& tokenReportSink();
/// The package's short version, "?" when it has none.
std::string versionText();
/// "loc_debug_longest" of the standard defaults; a value that is not a Boolean reads as off.
bool longestLocalizations();

}  // namespace dotwell::admin
