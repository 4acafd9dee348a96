#pragma once
// The metrics kit: pairs start and end samples of timed phases and hands every sample, as a JSON
// description, to an event sender ("metrics#<subsystem>#<category>_<kind>").
//
// Open start samples sit on a stack, oldest first. An end is paired with the oldest open start
// of the same id (category and subsystem need not match) and carries the seconds since that
// start; an end without an open start is dropped silently; a sample equal to one on the stack is
// ignored. The stack is bounded (kMaxOpenMetrics): a start that never meets its end would
// otherwise be listed in every later event forever, so when full the oldest open start is
// dropped with a warning.
//
// A lock serialises the stack step; the encoded sample is handed to the event sender after the
// lock is released, so a sender that calls back into the kit cannot deadlock it. Samples still
// reach the sender in the order of their stack steps: one caller at a time hands the queued events
// over, so a sample made meanwhile may be handed over by that caller and not by its own.
//
// Creating the kit subscribes an MXMetrics forwarder to the platform's metric reports and
// installs the kit's logger delegate.
#include <MetricsKit/Metric.h>
#include <MetricsKit/MetricsConfig.h>
#include <MetricsKit/MetricsKit.h>
#include <Primitives/Lock.h>

#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class HTTPClient;
}
namespace platform::system {
class MetricPayloads;
}

namespace orvik::metrics {

class MetricsEventSender;
class MetricsLoggerDelegate;
class MXMetrics;

/// Any thread.
class MetricsKitImpl final : public MetricsKit {
 public:
  static constexpr std::size_t kMaxOpenMetrics = 64;

  /// What is sent for one sample. Pure value.
  struct MetricEvent {
    Metric metric;
    std::optional<double> elapsedTimeSinceStarted;
    std::vector<Metric> metricsStack;

    /// For the log only.
    std::string description() const;
  };

  /// `payloads` is the platform registry the forwarder subscribes to (the shared one when null);
  /// `client` is the forwarder's HTTP client (the shared one when null).
  MetricsKitImpl(std::shared_ptr<MetricsLoggerDelegate> logger, std::shared_ptr<MetricsEventSender> eventSender,
                 MetricsConfig config, platform::system::MetricPayloads* payloads = nullptr,
                 platform::net::HTTPClient* client = nullptr);
  ~MetricsKitImpl() override;
  MetricsKitImpl(const MetricsKitImpl&) = delete;
  MetricsKitImpl& operator=(const MetricsKitImpl&) = delete;

  void sendMetric(const MetricType& type, std::string_view category, std::string_view subsystem) override;

  /// The open start samples, oldest first.
  std::vector<Metric> openMetrics() const;
  const std::shared_ptr<MXMetrics>& mxMetrics() const { return mxMetrics_; }

 private:
  /// Runs with the lock held; returns the event to hand over, if any.
  std::optional<MetricEvent> stackStep(const Metric& sample);
  MetricEvent makeEvent(const Metric& sample, const Metric* startMetric) const;
  void send(const MetricEvent& event);

  mutable Lock lock_;
  std::vector<Metric> metrics_;
  // Events of finished stack steps not yet handed over, and whether a caller is handing them
  // over; both guarded by lock_.
  std::deque<MetricEvent> outbox_;
  bool handingOver_ = false;
  std::shared_ptr<MetricsEventSender> eventSender_;
  std::shared_ptr<MXMetrics> mxMetrics_;
};

/// {"metric", "elapsed_time_since_started" (left out when absent), "metrics_stack"}.
void to_json(nlohmann::json& json, const MetricsKitImpl::MetricEvent& event);

}  // namespace orvik::metrics
