#pragma once
// GET /health -> {"status":"ok"}: lets scripts and tests see that the services are up.
#include <Services/ServiceModule.h>

namespace dotwell::services {

/// Stateless; its handler runs on any worker thread.
class HealthModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/health";

  std::string name() const override { return "health"; }
  void registerRoutes(Router& router) override;
};

}  // namespace dotwell::services
