#pragma once
// The A/B-testing service: decides which variation of a test an installation gets.
//
//   POST /abtest/v1   (the client's base URL is "<services>/abtest"; it appends "v1")
//   headers  Content-Type application/json, X-App-Key, X-App-Version, X-Device-Type
//   body     {"installation_id": "...", "abtest_key": "..."}
//   answer   200 {"key": "<variation>"}
//
// The tests and their variations are configured in the state folder's "abtest_tests.json":
//
//   {"<test key>": {"variations": ["control", "b"], "overrides": {"<installation id>": "b"}}}
//
// An override for the installation wins; otherwise the variation is chosen by a hash of the
// installation id and test key, so one installation always gets the same one. A test that is not
// configured is answered 404 {"error": ...} (the client then keeps its default variation). Each
// decision is recorded in "abtest_assignments.json", one entry per installation and test, the
// newest last.
#include <Services/ServiceModule.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handler runs on any worker thread.
class ABTestModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/abtest/v1";
  static constexpr const char* kTestsFile = "abtest_tests.json";
  static constexpr const char* kAssignmentsFile = "abtest_assignments.json";
  static constexpr std::size_t kMaxAssignments = 1000;

  explicit ABTestModule(StateStore& state) : state_(state) {}

  std::string name() const override { return "abtest"; }
  void registerRoutes(Router& router) override;

  /// The variation the hash gives this installation among `variations` (not empty).
  static const std::string& hashedVariation(std::string_view installationId, std::string_view testKey,
                                            const std::vector<std::string>& variations);

 private:
  Response resolve(const Request& request);

  StateStore& state_;
};

}  // namespace dotwell::services
