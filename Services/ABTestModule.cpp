/*
 * Answers which variation of a test an installation gets. Each request is validated, the test's
 * configuration is asked of the state store, and an override or else a hash picks the variation.
 * The decision is then recorded in the store before the response is built, so a store error thrown
 * there means no 200 answer. Recorded decisions are not read back to choose a variation: repeat
 * answers agree because the hash input is the same.
 */
#include <Services/ABTestModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Sha256.h>

#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace dotwell::services {

namespace {

struct TestConfig {
  std::vector<std::string> variations;
  // Set only when the overrides name this installation; resolve then answers it as written,
  // without looking it up in the variations.
  std::optional<std::string> pinned;
};

// The configuration is written by hand, so a mistake in it names the file and the test.
std::optional<TestConfig> loadTest(StateStore& state, const std::string& testKey, const std::string& installationId) {
  const auto config = state.read(ABTestModule::kTestsFile);
  // A missing file and, below, a missing test both give nullopt, which resolve turns into a 404; a
  // malformed configuration throws StateError instead.
  if (!config) return std::nullopt;
  const std::string where = std::string(ABTestModule::kTestsFile) + " ";
  if (!config->is_object()) throw StateError(where + "must hold an object of tests");
  auto test = config->find(testKey);
  if (test == config->end()) return std::nullopt;
  const std::string name = where + "test \"" + testKey + "\" ";
  if (!test->is_object()) throw StateError(name + "must be an object");
  TestConfig result;
  auto variations = test->find("variations");
  if (variations == test->end() || !variations->is_array() || variations->empty()) {
    throw StateError(name + "needs a non-empty \"variations\" list");
  }
  // The whole list is checked before overrides are looked at, so a bad entry fails pinned
  // installations too.
  for (const auto& variation : *variations) {
    if (!variation.is_string()) throw StateError(name + "has a variation that is not a string");
    result.variations.push_back(variation.get<std::string>());
  }
  if (auto overrides = test->find("overrides"); overrides != test->end()) {
    if (!overrides->is_object()) throw StateError(name + "\"overrides\" must be an object");
    if (auto chosen = overrides->find(installationId); chosen != overrides->end()) {
      if (!chosen->is_string()) throw StateError(name + "has an override that is not a string");
      result.pinned = chosen->get<std::string>();
    }
  }
  return result;
}

}  // namespace

void ABTestModule::registerRoutes(Router& router) {
  // The handler captures this, so the module must outlive the router's use of the route.
  router.post(kPath, [this](const Request& request) { return resolve(request); });
}

const std::string& ABTestModule::hashedVariation(std::string_view installationId, std::string_view testKey,
                                                 const std::vector<std::string>& variations) {
  // The NUL keeps ("ab", "c") and ("a", "bc") apart.
  std::string input(installationId);
  input += '\0';
  input.append(testKey);
  const auto digest = platform::sha256(input);
  std::uint64_t value = 0;
  // Reads the first eight digest bytes with the most significant first, so the number is the same
  // on any byte order.
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | digest[i];
  // A value of 10 with 3 variations picks index 1, so adding, removing or reordering variations
  // can move installations. The list must not be empty (modulo by zero), and the returned
  // reference lives only as long as the caller's list.
  return variations[value % variations.size()];
}

Response ABTestModule::resolve(const Request& request) {
  request.requireJsonContentType();
  request.requireHeader("X-App-Key");
  const std::string appVersion = request.requireHeader("X-App-Version");
  const std::string deviceType = request.requireHeader("X-Device-Type");
  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"installation_id", "abtest_key"}, "body");
  const std::string installationId = requireText(body, "installation_id", "body");
  const std::string testKey = requireText(body, "abtest_key", "body");

  const auto test = loadTest(state_, testKey, installationId);
  if (!test) throw HttpError(404, "no A/B test \"" + testKey + "\" is configured");
  const bool overridden = test->pinned.has_value();
  const std::string variation = overridden ? *test->pinned : hashedVariation(installationId, testKey, test->variations);

  const nlohmann::json record{
      {"installation_id", installationId},
      {"abtest_key", testKey},
      {"variation", variation},
      {"source", overridden ? "override" : "hash"},
      {"app_version", appVersion},
      {"device_type", deviceType},
      {"decided_at", platform::formatISO8601(platform::Clock::shared().now())},
  };
  // One entry per installation and test, so the file is the current decision table.
  state_.update(kAssignmentsFile, [&](nlohmann::json& records) {
    if (records.is_null()) records = nlohmann::json::array();
    if (!records.is_array()) throw StateError(std::string(kAssignmentsFile) + " does not hold a list");
    for (auto it = records.begin(); it != records.end();) {
      const bool same = it->is_object() && it->value("installation_id", "") == installationId &&
                        it->value("abtest_key", "") == testKey;
      // erase already returns the next entry, so the iterator advances by itself only when an
      // entry is kept.
      it = same ? records.erase(it) : it + 1;
    }
    records.push_back(record);
    // Trimming after the push drops entries from the front, the oldest decisions: 1001 records
    // lose one, and the new record stays.
    if (records.size() > kMaxAssignments) {
      records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - kMaxAssignments));
    }
  });
  return Response::json({{"key", variation}});
}

}  // namespace dotwell::services
