#pragma once
// A subscription or job handle that cancels what it stands for when cancelled or destroyed.
// Move-only; `cancel()` runs the cancel action at most once. Any thread, one owner at a time.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class AnyCancellable {
 public:
  AnyCancellable() = default;
  explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~AnyCancellable() { cancel(); }

  AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  AnyCancellable& operator=(AnyCancellable&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  AnyCancellable(const AnyCancellable&) = delete;
  AnyCancellable& operator=(const AnyCancellable&) = delete;

  void cancel() {
    if (auto fn = std::exchange(cancel_, nullptr)) fn();
  }
  /// Gives up the cancel action: the subscription lives on until its source ends.
  void release() { cancel_ = nullptr; }
  bool isActive() const { return static_cast<bool>(cancel_); }

  /// Keeps this cancellable in `bag`, as the phone's `store(in:)` does.
  void store(std::vector<AnyCancellable>& bag) && { bag.push_back(std::move(*this)); }

 private:
  std::function<void()> cancel_;
};

}  // namespace platform
