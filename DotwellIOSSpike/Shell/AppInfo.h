#pragma once
// The app package's own facts, read from its "Info.plist" on each call (absent on a package
// without one).
#include <optional>
#include <string>

namespace dotwell {

/// "CFBundleShortVersionString" of the main package's Info.plist when it is text.
std::optional<std::string> bundleShortVersion();

}  // namespace dotwell
