#pragma once
// Actions for tests of the executor; the library never builds them itself and never stores
// them. `Wait`'s job waits for the delay and then succeeds when `success` is set, else fails
// with the one shared error "An error occurred.".
#include <v2/action/Action.h>
#include <v2/action/ActionStatus.h>

#include <cstdint>
#include <tuple>

namespace murra::v2::action::ActionTest {

class Wait final : public ActionOf<Wait> {
 public:
  Wait(std::int64_t delayMillis, bool success);
  Wait(models::LocalId id, std::int64_t delayMillis, bool success);

  std::int64_t delayMillis() const { return delayMillis_; }
  bool success() const { return success_; }

  /// "action_test_wait".
  std::string getSerializedType() const override;
  /// {"delay_millis": <number>, "success": <bool>}.
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;

  auto fields() const { return std::tie(delayMillis_, success_); }

  /// The error a failing Wait reports: created once, on first use, the same object every time.
  static const ActionError& sharedError();

 private:
  std::int64_t delayMillis_;
  bool success_;
};

}  // namespace murra::v2::action::ActionTest
