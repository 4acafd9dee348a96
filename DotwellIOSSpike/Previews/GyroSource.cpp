/*
 * Polls the rotation rate and adds it up into two sums, one signed by the direction about z and
 * one by magnitude alone. `update` moves the sums, while `reading` pairs them with the time since
 * construction and changes nothing.
 */
#include <Previews/GyroSource.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <cmath>

namespace dotwell {
namespace {

std::unique_ptr<GyroSource>& gyroSourceSlot() {
  static std::unique_ptr<GyroSource> slot;
  return slot;
}

}  // namespace

GyroSource::GyroSource(std::shared_ptr<DeviceMotionSource> motion)
    : motion_(std::move(motion)), startTime_(platform::Clock::shared().mediaTime()) {
  if (motion_ && motion_->isDeviceMotionAvailable()) motion_->startDeviceMotionUpdates(1.0 / 60.0);
}

GyroSource& GyroSource::shared() {
  auto& slot = gyroSourceSlot();
  if (!slot) slot = std::make_unique<GyroSource>();
  return *slot;
}

// The old instance is destroyed here, so a reference taken from `shared` must not be kept across
// this call. Sums and start time begin anew.
void GyroSource::resetShared(std::shared_ptr<DeviceMotionSource> motion) {
  gyroSourceSlot() = std::make_unique<GyroSource>(std::move(motion));
}

void GyroSource::update() {
  platform::assertOnMainLoop();
  if (!motion_) return;
  const auto rate = motion_->latestRotationRate();
  if (!rate) return;
  const double now = platform::Clock::shared().mediaTime();
  const auto magnitude = static_cast<float>(std::sqrt(rate->x * rate->x + rate->y * rate->y + rate->z * rate->z));
  // A last time of 0 means no sample yet, so the first one only sets the time.
  const float dt = lastMotionTime_ > 0 ? static_cast<float>(now - lastMotionTime_) : 0.0f;
  // A rate of (0, 3, -4) has magnitude 5; over 0.02 s the signed sum falls by 0.1 and the unsigned
  // one grows by 0.1.
  gyroSigned_ += (rate->z >= 0 ? magnitude : -magnitude) * dt;
  gyroUnsigned_ += magnitude * dt;
  lastMotionTime_ = now;
}

GyroReading GyroSource::reading() const {
  return {static_cast<float>(platform::Clock::shared().mediaTime() - startTime_), gyroSigned_, gyroUnsigned_};
}

}  // namespace dotwell
