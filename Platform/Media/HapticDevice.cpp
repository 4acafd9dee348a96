/*
 * Stands in for haptic hardware with two switches, a bounded log of requests and a list of weakly
 * held engine hooks, all under one mutex. Engines register their hooks here, and the triggers call
 * those still alive.
 */
#include <Platform/Media/HapticDevice.h>

#include <algorithm>

namespace platform::media {

HapticDevice& HapticDevice::shared() {
  static HapticDevice device;
  return device;
}

bool HapticDevice::supportsHaptics() const {
  std::lock_guard lock(mutex_);
  return supports_;
}

void HapticDevice::setSupportsHaptics(bool supports) {
  std::lock_guard lock(mutex_);
  supports_ = supports;
}

void HapticDevice::setEngineStartFails(bool fails) {
  std::lock_guard lock(mutex_);
  startFails_ = fails;
}

bool HapticDevice::engineStartFails() const {
  std::lock_guard lock(mutex_);
  return startFails_;
}

void HapticDevice::record(HapticRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
  // One request is added per call, so dropping one is enough to keep the bound: the 4097th pushes
  // out the first.
  if (requests_.size() > kRecordedRequests) requests_.pop_front();
}

std::vector<HapticRequest> HapticDevice::requests() const {
  std::lock_guard lock(mutex_);
  return {requests_.begin(), requests_.end()};
}

// Returns a filtered copy in recorded order; preparing, engine starts and stops, and pattern stops
// are left out.
std::vector<HapticRequest> HapticDevice::feedback() const {
  std::lock_guard lock(mutex_);
  std::vector<HapticRequest> felt;
  std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(felt), [](const HapticRequest& r) {
    return r.kind == HapticRequest::Kind::Impact || r.kind == HapticRequest::Kind::PatternStart;
  });
  return felt;
}

void HapticDevice::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void HapticDevice::registerEngine(std::weak_ptr<EngineHooks> hooks) {
  std::lock_guard lock(mutex_);
  // Registering is also when hooks of destroyed engines are cleared out, so the list does not grow
  // with every engine ever made.
  std::erase_if(engines_, [](const auto& w) { return w.expired(); });
  engines_.push_back(std::move(hooks));
}

// The strong pointers keep each set of hooks alive while a trigger calls it, even if its engine is
// destroyed on another thread meanwhile. An engine registered by a handler is not in this snapshot
// and waits for the next trigger.
std::vector<std::shared_ptr<HapticDevice::EngineHooks>> HapticDevice::liveEngines() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<EngineHooks>> live;
  for (const auto& w : engines_) {
    if (auto h = w.lock()) live.push_back(std::move(h));
  }
  return live;
}

// Handlers run with no lock held: they may record or start engines again.
void HapticDevice::triggerEngineStopped() {
  for (const auto& h : liveEngines()) {
    if (h->stopped) h->stopped();
  }
}

void HapticDevice::triggerEngineReset() {
  for (const auto& h : liveEngines()) {
    if (h->reset) h->reset();
  }
}

// Registered engines stay registered and keep their running state; only the switches and the
// record go back to their defaults.
void HapticDevice::reset() {
  std::lock_guard lock(mutex_);
  supports_ = true;
  startFails_ = false;
  requests_.clear();
}

}  // namespace platform::media
