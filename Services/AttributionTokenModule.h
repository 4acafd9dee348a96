#pragma once
// The search-ads attribution-token service: the app posts the platform's attribution token once
// per installation.
//
//   POST /attribution/token   (the client's base URL itself; no path is appended)
//   headers  Content-Type application/json
//   body     exactly {"token", "device_type": "ios", "app_key", "installation_id"}, all non-empty strings
//   answer   200 {"status": "ok"}; only the status matters to the client
//
// Each accepted post is recorded in "attribution_tokens.json" (the newest kMaxRecords). The
// token itself is a credential of the installation, so the record keeps its SHA-256 (lower-case
// hex) and length instead of the text.
#include <Services/ServiceModule.h>

#include <cstddef>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handler runs on any worker thread.
class AttributionTokenModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/attribution/token";
  static constexpr const char* kRecordsFile = "attribution_tokens.json";
  static constexpr std::size_t kMaxRecords = 1000;
  static constexpr std::size_t kMaxTokenLength = 16 * 1024;

  explicit AttributionTokenModule(StateStore& state) : state_(state) {}

  std::string name() const override { return "attribution-token"; }
  void registerRoutes(Router& router) override;

 private:
  Response receive(const Request& request);

  StateStore& state_;
};

}  // namespace dotwell::services
