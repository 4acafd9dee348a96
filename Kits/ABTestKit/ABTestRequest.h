#pragma once
// One question to the A/B-test kit: which variation of test `key` this installation gets, with
// the variation to use when no usable decision exists and a check of what the app can use.
#include <functional>
#include <string>

namespace orvik {

/// A pure value; the validator must be callable from any thread.
struct ABTestRequest {
  std::string key;
  /// Used when no valid decision exists; the log lines call it the control variation.
  std::string defaultVariation;
  /// True when the app can use the variation. Empty: every variation is usable.
  std::function<bool(const std::string& variation)> validator;

  bool accepts(const std::string& variation) const { return !validator || validator(variation); }
};

}  // namespace orvik
