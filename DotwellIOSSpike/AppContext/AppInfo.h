#pragma once
// The app package's own facts, read from its property lists on each call (absent on a package
// without them); a list whose bytes did not change since it was last read is not parsed again.
#include <Platform/Storage/DefaultsValue.h>

#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// The dictionary of "Info.plist" in the package's `folder` (the package itself when empty);
/// none when it is missing, unreadable or not a dictionary.
std::optional<platform::DefaultsValue::Dictionary> infoDictionary(std::string_view folder = {});

/// "CFBundleShortVersionString" of the main package's Info.plist when it is text.
std::optional<std::string> bundleShortVersion();

/// The build's UA flag: "UABuild" of the publishing data bundle's Info.plist as a Boolean; false
/// when the bundle, its dictionary or the key is missing or the value is not a number.
bool isUABuild();

}  // namespace dotwell
