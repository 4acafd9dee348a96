#pragma once
// The ad server, the ad-mediation tracking service and the consent information the app's
// advertising stand-ins ask for.
//
//   POST /ads/serve           {"ad_unit_id", "format", "user_id", "custom_data"?}
//                             → 200 an ad: network, revenue, creative path, waterfall …;
//                               204 no fill; another status {"error": {"code", "message"}}
//   GET  /ads/creatives/<f>   the PNG creatives of the content folder's "ads/" folder
//   POST /consent/info        {"under_age"?} → {"gdpr_applies", "status"} or the scripted failure
//   POST /ads-tracking/mediation/<id>/app/<app>/device-type/ios/events
//                             a JSON array of tracking events, recorded
//
// What each ad unit gets is scripted in "ads_script.json" of the state folder (read at every
// request; absent: every unit fills with the creative of its format):
//
//   {"units": {"<ad unit>": <outcome> or [<outcome>, …]}, "default": <outcome>,
//    "consent": {"gdpr_applies": true, "status": "required", "delay_ms": 0, "error": {…}}}
//
// An outcome is {"outcome": "fill" | "no_fill" | "error", …}: a fill carries "network_name",
// "revenue", "revenue_precision", "creative" (a file name of "ads/"), "latency_ms",
// "reward_seconds", "width", "height", "headline", "waterfall" and "display_error"; an error
// carries "status", "code" and "message". A list is played in order, one entry per request of
// that unit, its last entry then staying. Requests are recorded in "ads_requests.json" (the newest
// 1000, a row each), tracking events in "ads_tracking_events.json" (the newest 1000; a batch holding an event
// larger than kMaxEventBytes as stored, its ids included, is refused whole with 413).
#include <Services/ServiceModule.h>

#include <cstddef>
#include <filesystem>

namespace dotwell::services {

/// State through StateStore only; handlers run on any worker thread.
class AdsModule final : public ServiceModule {
 public:
  static constexpr const char* kScriptFile = "ads_script.json";
  static constexpr const char* kRequestsFile = "ads_requests.json";
  static constexpr const char* kTrackingFile = "ads_tracking_events.json";
  static constexpr std::size_t kMaxRecords = 1000;
  static constexpr std::size_t kMaxTrackingBatch = 500;
  static constexpr std::size_t kMaxCreativeBytes = 4 * 1024 * 1024;

  /// Counts the kept requests by ad unit, so serving one reads a count, not the requests.
  AdsModule(StateStore& state, std::filesystem::path contentDir);

  std::string name() const override { return "ads"; }
  void registerRoutes(Router& router) override;

 private:
  Response serve(const Request& request);
  Response creative(const Request& request) const;
  Response consentInfo(const Request& request) const;
  Response track(const Request& request);

  StateStore& state_;
  std::filesystem::path contentDir_;
};

}  // namespace dotwell::services
