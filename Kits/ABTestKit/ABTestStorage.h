#pragma once
// The engine's store of decisions: read them all, save one. Implementations are thread-safe.
#include <ABTestKit/ABTestValue.h>

#include <vector>

namespace orvik {

/// Any thread.
class ABTestStorage {
 public:
  virtual ~ABTestStorage() = default;

  /// Every stored decision, in the store's order.
  virtual std::vector<ABTestValue> savedValues() const = 0;
  /// Adds `value` unless a decision for its key exists: the first decision for a key stays.
  virtual void save(const ABTestValue& value) = 0;
};

}  // namespace orvik
