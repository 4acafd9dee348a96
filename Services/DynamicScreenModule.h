#pragma once
// The dynamic-screen, asset-event and sessions services.
//
//   POST /dynamic-screen/dynamic-configuration   an app manifest (its eight members checked; 400
//                                                naming the member) answered with the ZIP of the
//                                                onboarding configuration: the files of
//                                                "<dynamicscreens>/onboarding/" with "${SERVICES}"
//                                                replaced by this server's base URL; 503 when that
//                                                folder is missing
//   POST /dynamic-screen/performance-tracking    a JSON array of events, recorded
//   POST /asset-events/event                     a JSON array of events, recorded
//   POST /sessions/ping, /sessions/ping/<kind>   a heartbeat; its five headers are required
//
// The first three need a non-empty "X-APP-TOKEN" (401 otherwise); the token is never recorded.
// Each keeps its newest kMaxRecords records; a manifest larger than kMaxManifestBytes, or a batch
// holding an event larger than kMaxEventBytes (as stored), is refused with 413 and nothing kept.
// `<dynamicscreens>` is the folder beside the content folder (Resources/dynamicscreens).
#include <Services/ServiceModule.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace dotwell::services {

class DynamicScreenModule final : public ServiceModule {
 public:
  static constexpr const char* kRequestsFile = "dynamic_configuration_requests.json";
  static constexpr const char* kScreenEventsFile = "dynamic_screen_events.json";
  static constexpr const char* kAssetEventsFile = "asset_events.json";
  static constexpr const char* kPingsFile = "session_pings.json";
  static constexpr std::size_t kMaxRecords = 1000;
  /// Larger event batches are answered 413.
  static constexpr std::size_t kMaxEventBatchBytes = 4 * 1024 * 1024;
  /// A recorded app manifest: its placements, capabilities and survey answers, with room to spare.
  static constexpr std::size_t kMaxManifestBytes = 64 * 1024;
  /// Onboarding archives kept, one per server address a client named.
  static constexpr std::size_t kMaxCachedZips = 8;

  DynamicScreenModule(StateStore& state, std::filesystem::path screensDir);

  std::string name() const override { return "dynamic-screen"; }
  void registerRoutes(Router& router) override;

 private:
  /// The onboarding archive for `baseUrl`, made once per base URL.
  std::string onboardingZip(const std::string& baseUrl);

  StateStore& state_;
  std::filesystem::path screensDir_;
  std::mutex mutex_;
  std::map<std::string, std::string> zips_;
};

}  // namespace dotwell::services
