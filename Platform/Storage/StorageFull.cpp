#include <Platform/Storage/StorageFull.h>

#include <Platform/Core/Clock.h>
#include <Platform/Storage/StorageLog.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace platform {

namespace {

struct StorageFullState {
  std::mutex mutex;
  StorageFull::Handler handler;
  bool inStretch = false;
  std::optional<MonotonicTime> toldAt;
  // Read without the lock on every successful write: most writes find no stretch to end.
  std::atomic<bool> anyRefusal{false};
  std::optional<std::uintmax_t> availableForTesting;
};

StorageFullState& fullState() {
  // Never destroyed: writes made while the process's statics go still report here.
  static auto* state = new StorageFullState();
  return *state;
}

}  // namespace

void StorageFull::setHandler(Handler handler) {
  auto& s = fullState();
  std::lock_guard lock(s.mutex);
  s.handler = std::move(handler);
}

bool StorageFull::isLackOfSpace(const std::error_code& code) {
  return code == std::errc::no_space_on_device || code == std::make_error_code(static_cast<std::errc>(EDQUOT));
}

void StorageFull::noteWriteFailed(const std::error_code& code) {
  if (!isLackOfSpace(code)) return;
  auto& s = fullState();
  Handler tell;
  {
    std::lock_guard lock(s.mutex);
    s.anyRefusal.store(true);
    if (s.inStretch) return;
    const auto now = Clock::shared().monotonicNow();
    // A stretch that begins soon after the last one was told is told once the quiet interval is
    // over, at its next refusal: marking it as told here would keep a disk that fills again for
    // good from ever being told.
    if (s.toldAt && now - *s.toldAt < kQuietInterval) return;
    s.inStretch = true;
    s.toldAt = now;
    tell = s.handler;
  }
  storageLog().error("the disk is full: a write was refused for lack of space");
  if (tell) tell();
}

void StorageFull::noteWriteSucceeded() {
  auto& s = fullState();
  if (!s.anyRefusal.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(s.mutex);
  s.inStretch = false;
  s.anyRefusal.store(false);
}

void StorageFull::resetForTesting() {
  auto& s = fullState();
  std::lock_guard lock(s.mutex);
  s.inStretch = false;
  s.toldAt.reset();
  s.anyRefusal.store(false);
}

std::optional<std::uintmax_t> StorageFull::availableBytes(const std::filesystem::path& path) {
  {
    auto& s = fullState();
    std::lock_guard lock(s.mutex);
    if (s.availableForTesting) return s.availableForTesting;
  }
  std::error_code error;
  const auto space = std::filesystem::space(path, error);
  if (error) return std::nullopt;
  return space.available;
}

void StorageFull::setAvailableBytesForTesting(std::optional<std::uintmax_t> bytes) {
  auto& s = fullState();
  std::lock_guard lock(s.mutex);
  s.availableForTesting = bytes;
}

}  // namespace platform
