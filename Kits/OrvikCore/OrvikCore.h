#pragma once
// The core identity of the running app as the maker's services know it: environment, app id,
// the two app tokens, cloud project id, installation id, app and SDK versions.
//
// Built exactly once, by `start`, early in the facade's initialization; from then on reachable
// from any thread as `OrvikCore::shared()`. It never changes and is never released. A second
// start stops the program. The instance is published with release/acquire ordering, so a thread
// that sees it also sees every field.
#include <OrvikCore/OrvikCoreEnvironment.h>
#include <OrvikCore/OrvikCoreProtocol.h>

#include <string>

namespace orvik {

/// Immutable; any thread.
class OrvikCore final : public OrvikCoreProtocol {
 public:
  using Environment = OrvikCoreEnvironment;

  /// Makes the identity and publishes it as `shared()`. Stops the program with "Trying to
  /// initialize OrvikCore twice. This is forbidden" when one is already published.
  static void start(Environment environment, std::string orvikAppId, std::string orvikRegionalizedAppToken,
                    std::string orvikUniversalAppToken, std::string gcpID, std::string installationId,
                    std::string appVersion, std::string publishingSDKVersion);

  /// The identity, or null before `start`.
  static const OrvikCore* shared();

  /// Forgets the published identity. Tests only: no other thread may be reading it.
  static void resetSharedForTesting();

  OrvikCore(const OrvikCore&) = delete;
  OrvikCore& operator=(const OrvikCore&) = delete;

  Environment environment() const override { return environment_; }
  const std::string& orvikAppId() const override { return orvikAppId_; }
  const std::string& orvikRegionalizedAppToken() const override { return orvikRegionalizedAppToken_; }
  const std::string& orvikUniversalAppToken() const override { return orvikUniversalAppToken_; }
  const std::string& gcpID() const override { return gcpID_; }
  const std::string& installationId() const override { return installationId_; }
  const std::string& appVersion() const override { return appVersion_; }
  const std::string& publishingSDKVersion() const override { return publishingSDKVersion_; }

  /// "ios/<app id>/<app version>", nothing escaped or trimmed.
  std::string userAgent() const override;

  /// Eight "[OrvikCore] <field>: <value>" lines joined by line feeds, no trailing one. Meant for
  /// logs, so the app tokens never appear in it: a non-empty token shows as "<redacted>".
  std::string description() const;

 private:
  // Only `start` makes an identity.
  OrvikCore(Environment environment, std::string orvikAppId, std::string orvikRegionalizedAppToken,
            std::string orvikUniversalAppToken, std::string gcpID, std::string installationId, std::string appVersion,
            std::string publishingSDKVersion);

  const Environment environment_;
  const std::string orvikAppId_;
  const std::string orvikRegionalizedAppToken_;
  const std::string orvikUniversalAppToken_;
  const std::string gcpID_;
  const std::string installationId_;
  const std::string appVersion_;
  const std::string publishingSDKVersion_;
};

}  // namespace orvik
