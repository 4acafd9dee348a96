#pragma once
// The A/B-testing service as the engine sees it: the variation it decides for a test key.
#include <ABTestKit/ABTestValue.h>
#include <Platform/Core/Task.h>

#include <string>

namespace orvik {

/// Implementations say where they live.
class ABTestResolver {
 public:
  virtual ~ABTestResolver() = default;

  /// The service's decision for `key` (`local` false); throws when there is none to take.
  virtual platform::Task<ABTestValue> fetchValue(std::string key) = 0;
};

}  // namespace orvik
