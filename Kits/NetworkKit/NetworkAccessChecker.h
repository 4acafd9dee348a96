#pragma once
// The app's one-time network access request: whether it is done on this installation, and a
// wait for it that runs it when it is not.
#include <Platform/Core/Task.h>

namespace orvik {

/// Implementations say where they live.
class NetworkAccessChecker {
 public:
  virtual ~NetworkAccessChecker() = default;

  /// True once a check has completed on this installation.
  virtual bool isNetworkAccessRequestDone() const = 0;
  /// Returns once the check is done (at once when it already is); never throws, except the
  /// cancellation error when the awaiting task is cancelled (the check itself goes on).
  virtual platform::Task<void> checkNetworkAccess() = 0;
};

}  // namespace orvik
