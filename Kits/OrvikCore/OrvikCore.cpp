/*
 * Builds one immutable identity, publishes it through a single atomic pointer and formats it as a
 * user agent and a log text. start constructs the object aside and swaps it in only while the slot
 * is empty; shared reads that slot without a lock and gives null until the swap has happened. The
 * two formatting methods read only const fields, so a caller that has the pointer needs no
 * locking.
 */
#include <OrvikCore/OrvikCore.h>

#include <Platform/Core/Fatal.h>

#include <atomic>
#include <memory>

namespace orvik {

namespace {
// Set once and kept for the life of the process (never deleted, except by the test reset).
std::atomic<const OrvikCore*> sharedCore{nullptr};

// An empty secret stays empty, so a log still tells a missing token from a present one. The fixed
// marker gives away neither the text nor its length.
std::string redacted(const std::string& secret) { return secret.empty() ? std::string() : "<redacted>"; }
}  // namespace

OrvikCore::OrvikCore(Environment environment, std::string orvikAppId, std::string orvikRegionalizedAppToken,
                     std::string orvikUniversalAppToken, std::string gcpID, std::string installationId,
                     std::string appVersion, std::string publishingSDKVersion)
    : environment_(environment),
      orvikAppId_(std::move(orvikAppId)),
      orvikRegionalizedAppToken_(std::move(orvikRegionalizedAppToken)),
      orvikUniversalAppToken_(std::move(orvikUniversalAppToken)),
      gcpID_(std::move(gcpID)),
      installationId_(std::move(installationId)),
      appVersion_(std::move(appVersion)),
      publishingSDKVersion_(std::move(publishingSDKVersion)) {}

void OrvikCore::start(Environment environment, std::string orvikAppId, std::string orvikRegionalizedAppToken,
                      std::string orvikUniversalAppToken, std::string gcpID, std::string installationId,
                      std::string appVersion, std::string publishingSDKVersion) {
  // Plain new, because the constructor is private and std::make_unique could not call it. The
  // unique_ptr owns the object until the exchange has succeeded.
  std::unique_ptr<const OrvikCore> core(new OrvikCore(
      environment, std::move(orvikAppId), std::move(orvikRegionalizedAppToken), std::move(orvikUniversalAppToken),
      std::move(gcpID), std::move(installationId), std::move(appVersion), std::move(publishingSDKVersion)));
  // Release: a reader that acquires the pointer sees the fields written above. The exchange
  // makes two racing starts end in exactly one identity and one stop.
  const OrvikCore* expected = nullptr;
  if (!sharedCore.compare_exchange_strong(expected, core.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    platform::fatal("Trying to initialize OrvikCore twice. This is forbidden");
  }
  (void)core.release();  // now owned by the process
}

const OrvikCore* OrvikCore::shared() { return sharedCore.load(std::memory_order_acquire); }

// The exchange empties the slot before the delete, so later calls of shared get null. With nothing
// published this deletes null, which does nothing. Pointers handed out earlier dangle afterwards.
void OrvikCore::resetSharedForTesting() { delete sharedCore.exchange(nullptr, std::memory_order_acq_rel); }

std::string OrvikCore::userAgent() const { return "ios/" + orvikAppId_ + "/" + appVersion_; }

std::string OrvikCore::description() const {
  std::string text;
  // The qualified name is needed: inside this method a plain description would find the member,
  // which takes no argument and hides the free function.
  text.append("[OrvikCore] environment: ").append(orvik::description(environment_)).append("\n");
  text.append("[OrvikCore] orvikAppId: ").append(orvikAppId_).append("\n");
  text.append("[OrvikCore] orvikRegionalizedAppToken: ").append(redacted(orvikRegionalizedAppToken_)).append("\n");
  text.append("[OrvikCore] orvikUniversalAppToken: ").append(redacted(orvikUniversalAppToken_)).append("\n");
  text.append("[OrvikCore] gcpID: ").append(gcpID_).append("\n");
  text.append("[OrvikCore] installationId: ").append(installationId_).append("\n");
  text.append("[OrvikCore] appVersion: ").append(appVersion_).append("\n");
  text.append("[OrvikCore] publishingSDKVersion: ").append(publishingSDKVersion_);
  return text;
}

}  // namespace orvik
