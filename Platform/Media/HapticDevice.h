#pragma once
// The haptic hardware as this machine has it: a switch saying whether it "supports haptics", and
// a record of the requests the generators, engines and pattern players made of it, in order: the
// latest kRecordedRequests, so a long session (a tap on the board asks for one) does not keep
// every one it made. Nothing is felt on a desktop; tests and diagnostics read the record instead.
//
// Tests also act as the platform: they make engine starts fail, and stop or reset the running
// engines, which calls the engines' handlers on the calling thread.
//
// Thread-safe: any thread may record, read or trigger.
#include <Platform/Media/HapticPattern.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::media {

struct HapticRequest {
  enum class Kind { Prepare, Impact, EngineStart, EngineStop, PatternStart, PatternStop };

  Kind kind = Kind::Impact;
  std::optional<ImpactStyle> style;      // prepare, impact
  std::optional<HapticPattern> pattern;  // patternStart

  bool operator==(const HapticRequest&) const = default;
};

class HapticDevice {
 public:
  static HapticDevice& shared();

  bool supportsHaptics() const;
  void setSupportsHaptics(bool supports);

  /// While set, engine starts fail (as when the haptic server is unavailable).
  void setEngineStartFails(bool fails);
  bool engineStartFails() const;

  /// Requests kept in the record; older ones go first.
  static constexpr std::size_t kRecordedRequests = 4096;

  void record(HapticRequest request);
  std::vector<HapticRequest> requests() const;
  /// Only the requests that are felt: impacts and pattern starts.
  std::vector<HapticRequest> feedback() const;
  void clearRequests();

  /// Stops every running engine and calls its stopped handler, as the platform does when it
  /// takes the hardware away.
  void triggerEngineStopped();
  /// Resets every engine (stopped, players gone) and calls its reset handler.
  void triggerEngineReset();

  /// Back to a device with haptics, no failures and an empty record (tests).
  void reset();

  // Engines register themselves so that the triggers reach them.
  struct EngineHooks {
    std::function<void()> stopped;
    std::function<void()> reset;
  };
  void registerEngine(std::weak_ptr<EngineHooks> hooks);

 private:
  HapticDevice() = default;
  std::vector<std::shared_ptr<EngineHooks>> liveEngines();

  mutable std::mutex mutex_;
  bool supports_ = true;
  bool startFails_ = false;
  std::deque<HapticRequest> requests_;
  std::vector<std::weak_ptr<EngineHooks>> engines_;
};

}  // namespace platform::media
