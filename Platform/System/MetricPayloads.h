#pragma once
// The platform's metric reports: the system gathers performance and diagnostic reports about the
// app and hands them, in batches, to every registered subscriber.
//
// This platform gathers none by itself; `deliver` hands a batch to the subscribers, as the
// system does when it has reports (tests and tools feed it). Subscribers are held weakly: one
// that went away is skipped and dropped. Each is called synchronously on the delivering thread,
// outside the registry's lock, so a subscriber may subscribe or unsubscribe while being called.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::system {

enum class MetricPayloadKind { Metric, Diagnostic };

/// One report: its JSON representation, as bytes. Pure value.
struct MetricPayload {
  std::string jsonRepresentation;
};

/// Called on the delivering thread.
class MetricPayloadSubscriber {
 public:
  virtual ~MetricPayloadSubscriber() = default;
  virtual void didReceiveMetricPayloads(const std::vector<MetricPayload>& payloads) = 0;
  virtual void didReceiveDiagnosticPayloads(const std::vector<MetricPayload>& payloads) = 0;
};

/// Any thread.
class MetricPayloads {
 public:
  /// The process's registry.
  static MetricPayloads& shared();

  MetricPayloads() = default;
  MetricPayloads(const MetricPayloads&) = delete;
  MetricPayloads& operator=(const MetricPayloads&) = delete;

  /// Adding one already present changes nothing.
  void addSubscriber(const std::shared_ptr<MetricPayloadSubscriber>& subscriber);
  void removeSubscriber(const std::shared_ptr<MetricPayloadSubscriber>& subscriber);
  std::size_t subscriberCount() const;

  /// Hands `payloads` to every live subscriber, in the order they subscribed.
  void deliver(MetricPayloadKind kind, const std::vector<MetricPayload>& payloads);

 private:
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<MetricPayloadSubscriber>> subscribers_;
};

}  // namespace platform::system
