#pragma once
// The A/B-test engine: which variation of each test this installation gets, decided once and
// kept on disk so that it stays the same on later launches.
//
// Resolution order for one test: the stored decision when the request's validator accepts it
// (else the request's default, leaving the stored one in place); with nothing stored, the
// A/B-testing service, whose answer is stored; when the service's variation is rejected by the
// validator, the default, stored as the decision (`local` true). When the service gives no usable
// answer at all (transport failure, time-out, a body that is not the promised JSON), the default
// is stored as the decision the same way.
// No resolution fails: every problem ends in the default with a log line.
#include <ABTestKit/ABTestLoggerDelegate.h>
#include <ABTestKit/ABTestRequest.h>
#include <ABTestKit/ABTestResolver.h>
#include <ABTestKit/ABTestStorage.h>
#include <ABTestKit/ABTestValue.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::net {
class HTTPClient;
}

namespace orvik {

/// Any thread: resolutions run on the caller's executor; the store guards itself.
class ABTestEngine {
 public:
  /// Sets ABTestLogger's delegate to `logger`, loads the store file of the current container,
  /// builds the service client over `baseURL`, and logs the stored decisions. Never fails.
  /// `client` null: the process's shared HTTP client.
  ABTestEngine(std::string installationId, std::string appVersion, std::string regionalizedAppToken,
               std::shared_ptr<ABTestLoggerDelegate> logger, platform::net::URL baseURL,
               std::shared_ptr<platform::net::HTTPClient> client = nullptr);

  /// The decision for `request` (see above). Never fails; throws only the cancellation error
  /// when the awaiting task is cancelled (nothing is stored then).
  platform::Task<ABTestValue> resolveTest(ABTestRequest request);
  /// One resolution per request, run at the same time; the results in request order.
  platform::Task<std::vector<ABTestValue>> resolveTests(std::vector<ABTestRequest> requests);

  /// From stored decisions only: the stored one when the validator accepts it, else the
  /// request's default. Never asks the service, logs or stores.
  ABTestValue getVariation(const ABTestRequest& request) const;
  /// Key to variation for every stored decision of the service (`local` false).
  std::map<std::string, std::string> allVariations() const;
  /// Every stored decision, defaults included.
  std::vector<ABTestValue> allValues() const;

 private:
  std::shared_ptr<ABTestResolver> resolver_;
  std::shared_ptr<ABTestStorage> storage_;
};

}  // namespace orvik
