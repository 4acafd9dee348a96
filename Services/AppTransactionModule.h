#pragma once
// The app-store attribution service: the app posts the platform's app-transaction record with a
// description of the device.
//
//   POST /store-attribution/app-transaction   (base URL "<services>/store-attribution")
//   headers  none required: the client sets no Content-Type of its own
//   body     {"app_key", "installation_id": non-empty strings,
//             "device_info": the device description (kDeviceInfoFields, strings; "country" optional),
//             "app_transaction": an object}
//   answer   200 {"status": "ok"}; only the status matters to the client
//
// Each accepted body is recorded whole, with the time it arrived, in "app_transactions.json"
// (the newest kMaxRecords).
#include <Services/ServiceModule.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handler runs on any worker thread.
class AppTransactionModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/store-attribution/app-transaction";
  static constexpr const char* kRecordsFile = "app_transactions.json";
  static constexpr std::size_t kMaxRecords = 200;
  /// A record is kept whole, so its size is bounded well below the server's body limit.
  static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
  /// The device description's members that must be present, all strings.
  static constexpr std::array<std::string_view, 12> kDeviceInfoFields{
      "manufacturer",  "device_model",   "device_category", "system_name", "system_version", "screen_width",
      "screen_height", "screen_density", "language",        "timezone",    "memory",         "current_system_theme"};

  explicit AppTransactionModule(StateStore& state) : state_(state) {}

  std::string name() const override { return "app-transaction"; }
  void registerRoutes(Router& router) override;

 private:
  Response receive(const Request& request);

  StateStore& state_;
};

}  // namespace dotwell::services
