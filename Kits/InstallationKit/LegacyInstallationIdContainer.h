#pragma once
// The installation id as earlier SDK versions archived it: a keyed archive whose root object has
// the class name "InstallationIdContainer" and holds one string under "installationId".
//
// Made only by decoding; the SDK never writes one. The archive comes from disk, so it is
// untrusted: a root of another class, a missing or non-string id, an empty id, or an id too long
// or with control characters to be a stored text is refused.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik {

/// Why a legacy archive did not decode.
class LegacyInstallationIdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A pure value.
class LegacyInstallationIdContainer {
 public:
  /// The class name legacy archives carry.
  static constexpr std::string_view kClassName = "InstallationIdContainer";
  static constexpr std::size_t kMaxIdLength = 256;

  /// Throws LegacyInstallationIdError (or platform::KeyedArchiveError for a malformed archive).
  static LegacyInstallationIdContainer decode(std::string_view archiveBytes);

  const std::string& installationId() const { return installationId_; }

 private:
  explicit LegacyInstallationIdContainer(std::string installationId) : installationId_(std::move(installationId)) {}

  std::string installationId_;
};

}  // namespace orvik
