#pragma once
// The publishing data bundle: "OrvikPublishingData.bundle" in the app package, holding the app's
// identity at the maker's services (Info.plist) and the kits' configuration files.
//
// Info.plist keys: "Environment" ("prod" or "dev"; the older boolean "DebugMode" when it is
// absent), "orvikAppID", "orvikAppToken", "gcpID", "appleAppID" (each a text, or a table of texts
// by region code with a "Default" entry) and the optional text "googleOAuthClientId".
//
// Info.plist is parsed once and kept with the file's identity (device, inode, size, change
// times): every read looks at the file's identity again and parses it anew only when the file was
// replaced or changed, so a changed file is seen at the next read as before, without a start-up
// parsing the same file once per value. Values are resolved at each read, so a value resolved by
// region follows the device's current region. A missing bundle and a missing required value are
// stops with fixed messages; the JSON files are optional and their readers decide what absence
// means.
#include <OrvikCore/OrvikCore.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace orvik {

/// Any thread: made once (safely under concurrent first use), read-only afterwards.
class PublishingDataBundle {
 public:
  static constexpr std::string_view kBundleName = "OrvikPublishingData.bundle";
  static constexpr std::string_view kSDKBundleName = "OrvikPublishingSDK_OrvikPublishingSDK.bundle";
  /// Larger property lists are refused as corrupt.
  static constexpr std::size_t kMaxPropertyListBytes = 1024 * 1024;

  /// The bundle in the main app package, opened on first use; its absence stops the program with
  /// "File OrvikPublishingData.bundle is missing from app resources.".
  static const PublishingDataBundle& shared();

  /// The bundle at `bundleRoot`, stopping the program as shared() does when it is not a folder.
  /// shared() uses the main package's; tests open their own.
  explicit PublishingDataBundle(const std::filesystem::path& bundleRoot);
  ~PublishingDataBundle();
  PublishingDataBundle(const PublishingDataBundle&) = delete;
  PublishingDataBundle& operator=(const PublishingDataBundle&) = delete;

  const platform::Bundle& dataBundle() const { return *dataBundle_; }

  /// From "Environment", else "DebugMode"; stops the program when "Environment" holds another
  /// text, or when neither key is there.
  OrvikCore::Environment environment() const;

  /// The Info.plist text under `key`: a plain text, or from a table the entry `entry` (a region
  /// code or "Default"), else its "Default" entry when it has no `entry`. Nothing when absent or
  /// not a text (a table's `entry` that is not a text does not fall back to "Default").
  std::optional<std::string> infoString(std::string_view key, std::string_view entry) const;

  std::optional<std::filesystem::path> startupParameterFileURL() const;
  std::optional<std::filesystem::path> promotionalPlacementArbitrationFileURL() const;

  // The values the facade publishes and starts the core identity with. Each stops the program
  // with its fixed message when the value is missing. Region-resolved values use the current
  // device region, or "Default" when the device has none.

  std::string orvikAppID() const;
  std::string orvikRegionalizedAppToken() const;
  /// Always the "Default" entry of "orvikAppToken".
  std::string orvikUniversalAppToken() const;
  std::string gcpID() const;
  std::string appleAppID() const;
  /// "googleOAuthClientId" of the data bundle, else "CLIENT_ID" of the main package's
  /// "GoogleService-Info.plist".
  std::string googleOAuthClientID() const;

  /// "CFBundleShortVersionString" of the main package's Info.plist; "1.0.0" when absent.
  static std::string appVersion();
  /// "OrvikPublishingSDKVersion" of "Version.plist" in the SDK's own resource bundle, read on
  /// every call; the bundle is located once.
  static std::string sdkVersion();

 private:
  struct InfoCache;

  std::string requiredRegionResolved(std::string_view key, std::string_view entry, std::string_view message) const;
  /// Info.plist as a dictionary (null when missing or unreadable), parsed again only when the file
  /// changed since the kept parse.
  std::shared_ptr<const InfoCache> info() const;

  std::unique_ptr<platform::Bundle> dataBundle_;
  mutable std::mutex infoMutex_;
  mutable std::shared_ptr<const InfoCache> info_;  // guarded by infoMutex_
};

}  // namespace orvik
