/*
 * Keeps a mutex-guarded list of weak references and fans each batch out to the subscribers still
 * alive. Adding and removing also sweep out expired entries, while counting and delivering just
 * skip them.
 */
#include <Platform/System/MetricPayloads.h>

#include <algorithm>

namespace platform::system {

namespace {
// Neither pointer ordering before the other means that they share one owner. This compares control
// blocks, so it also works for expired pointers and needs no lock().
bool same(const std::weak_ptr<MetricPayloadSubscriber>& a, const std::weak_ptr<MetricPayloadSubscriber>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

MetricPayloads& MetricPayloads::shared() {
  static MetricPayloads registry;
  return registry;
}

void MetricPayloads::addSubscriber(const std::shared_ptr<MetricPayloadSubscriber>& subscriber) {
  if (!subscriber) return;
  std::weak_ptr<MetricPayloadSubscriber> weak = subscriber;
  std::lock_guard lock(mutex_);
  std::erase_if(subscribers_, [](const auto& s) { return s.expired(); });
  if (std::none_of(subscribers_.begin(), subscribers_.end(), [&](const auto& s) { return same(s, weak); })) {
    subscribers_.push_back(weak);
  }
}

// A null argument matches no live entry, so it only sweeps out the expired ones.
void MetricPayloads::removeSubscriber(const std::shared_ptr<MetricPayloadSubscriber>& subscriber) {
  std::weak_ptr<MetricPayloadSubscriber> weak = subscriber;
  std::lock_guard lock(mutex_);
  std::erase_if(subscribers_, [&](const auto& s) { return s.expired() || same(s, weak); });
}

std::size_t MetricPayloads::subscriberCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(subscribers_.begin(), subscribers_.end(), [](const auto& s) { return !s.expired(); }));
}

void MetricPayloads::deliver(MetricPayloadKind kind, const std::vector<MetricPayload>& payloads) {
  // The strong references keep the subscribers alive until the loop ends, even if their owners let
  // go meanwhile. One removed during the delivery is still called for this batch.
  std::vector<std::shared_ptr<MetricPayloadSubscriber>> live;
  {
    std::lock_guard lock(mutex_);
    for (const auto& s : subscribers_) {
      if (auto subscriber = s.lock()) live.push_back(std::move(subscriber));
    }
  }
  for (const auto& subscriber : live) {
    if (kind == MetricPayloadKind::Metric) {
      subscriber->didReceiveMetricPayloads(payloads);
    } else {
      subscriber->didReceiveDiagnosticPayloads(payloads);
    }
  }
}

}  // namespace platform::system
