#pragma once
// The store's review prompt. There is no store here: a request is recorded (with the scene it was
// made in) and nothing is shown, which is also what the phone may do, as it decides on its own
// whether a prompt appears.
//
// Any thread.
#include <Platform/System/Application.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform::system {

class StoreReview {
 public:
  static StoreReview& shared();

  void requestReview(const WindowScene& scene);

  /// The requests made so far, oldest first.
  std::vector<WindowScene> requests() const;
  std::size_t requestCount() const;
  /// Forgets every request (tests).
  void reset();

 private:
  mutable std::mutex mutex_;
  std::vector<WindowScene> requests_;
};

}  // namespace platform::system
