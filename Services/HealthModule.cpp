/*
 * Each answer is built from constants; the request is never read.
 */
#include <Services/HealthModule.h>

#include <nlohmann/json.hpp>

namespace dotwell::services {

void HealthModule::registerRoutes(Router& router) {
  router.get(kPath, [](const Request&) { return Response::json({{"status", "ok"}}); });
}

}  // namespace dotwell::services
