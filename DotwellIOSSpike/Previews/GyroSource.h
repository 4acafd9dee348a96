#pragma once
// `GyroSource`: the app-wide integrator of device rotation that feeds the tile shaders' tilt and
// clock. Every preview that draws calls `update` once per frame; each call integrates only the
// time since the previous one, so the sums do not depend on how many previews are on screen.
// Both sums are plain running integrals (no smoothing, decay or clamping).
//
// The device-motion hardware sits behind `DeviceMotionSource`; Linux has none, so the shared
// instance starts without one (the integrals stay 0, the clock still runs) unless the app or a
// test installs a source first. Time is `Clock::shared().mediaTime()`, so a virtual clock drives
// it in tests.
//
// Lives on the main run loop.
#include <Previews/TileUniforms.h>

#include <memory>
#include <optional>

namespace dotwell {

/// Rotation rate about the device's axes, radians per second. A pure value.
struct RotationRate {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// Where motion samples come from. The latest sample is polled, never pushed.
/// Lives on the main run loop.
class DeviceMotionSource {
 public:
  virtual ~DeviceMotionSource() = default;
  virtual bool isDeviceMotionAvailable() const = 0;
  /// Starts delivering samples about every `intervalSeconds`; they are never stopped.
  virtual void startDeviceMotionUpdates(double intervalSeconds) = 0;
  /// The newest sample's rotation rate, none before the first.
  virtual std::optional<RotationRate> latestRotationRate() const = 0;
};

class GyroSource {
 public:
  /// Starts device-motion updates at 1/60 s when `motion` is there and available.
  explicit GyroSource(std::shared_ptr<DeviceMotionSource> motion = nullptr);
  GyroSource(const GyroSource&) = delete;
  GyroSource& operator=(const GyroSource&) = delete;

  /// The shared source, created on first use with the installed motion source.
  static GyroSource& shared();
  /// Replaces the shared source with a fresh one over `motion` (start-up wiring and tests).
  static void resetShared(std::shared_ptr<DeviceMotionSource> motion = nullptr);

  /// Integrates the newest motion sample; does nothing without one.
  void update();

  float gyroSigned() const { return gyroSigned_; }
  float gyroUnsigned() const { return gyroUnsigned_; }
  double startTime() const { return startTime_; }
  /// The clock and integrals as the shaders take them, at the current media time.
  GyroReading reading() const;

 private:
  std::shared_ptr<DeviceMotionSource> motion_;
  float gyroSigned_ = 0;
  float gyroUnsigned_ = 0;
  double lastMotionTime_ = 0;
  double startTime_ = 0;
};

}  // namespace dotwell
