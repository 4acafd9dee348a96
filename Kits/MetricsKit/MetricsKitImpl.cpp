/*
 * Takes each sample through two stages: stackStep updates the open starts and builds the event
 * under the lock, then send encodes, logs and delivers it with the lock released. The outbox joins
 * the stages, and handingOver_ keeps a single caller draining it. Events leave in queue order even
 * when threads overlap or the sender calls back.
 */
#include <MetricsKit/MXMetrics.h>
#include <MetricsKit/MetricsEventSender.h>
#include <MetricsKit/MetricsKitImpl.h>
#include <MetricsKit/MetricsLogger.h>
#include <Platform/Core/Json.h>
#include <Platform/System/MetricPayloads.h>
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvik::metrics {

namespace {
constexpr std::string_view kMetricsCategory = "Metrics";
constexpr std::string_view kFunction = "sendMetric(_:startMetric:)";
}  // namespace

std::string MetricsKitImpl::MetricEvent::description() const {
  std::string stack;
  for (std::size_t i = 0; i < metricsStack.size(); ++i) {
    if (i > 0) stack += "\n\t";
    stack += metricsStack[i].description();
  }
  // An absent elapsed time is logged as 0, so only the JSON tells it from a measured zero.
  return fmt::format("eventType: {}\nelapsedTimeSinceStarted: {}\nmetricStack: [{}]", metric.description(),
                     elapsedTimeSinceStarted.value_or(0.0), stack);
}

void to_json(nlohmann::json& json, const MetricsKitImpl::MetricEvent& event) {
  json = nlohmann::json::object();
  json["metric"] = event.metric;
  if (event.elapsedTimeSinceStarted) json["elapsed_time_since_started"] = *event.elapsedTimeSinceStarted;
  json["metrics_stack"] = event.metricsStack;
}

MetricsKitImpl::MetricsKitImpl(std::shared_ptr<MetricsLoggerDelegate> logger,
                               std::shared_ptr<MetricsEventSender> eventSender, MetricsConfig config,
                               platform::system::MetricPayloads* payloads, platform::net::HTTPClient* client)
    : eventSender_(std::move(eventSender)), mxMetrics_(MXMetrics::make(std::move(config), client)) {
  (payloads ? *payloads : platform::system::MetricPayloads::shared()).addSubscriber(mxMetrics_);
  MetricsLogger::setDelegate(std::move(logger));
}

// The subscription is held weakly by the registry: it ends with the kit.
MetricsKitImpl::~MetricsKitImpl() = default;

std::vector<Metric> MetricsKitImpl::openMetrics() const {
  return lock_.withLock([&] { return metrics_; });
}

void MetricsKitImpl::sendMetric(const MetricType& type, std::string_view category, std::string_view subsystem) {
  // The date is stamped before the lock is taken, so with several threads the stack order can
  // differ from the date order.
  const Metric sample(type, std::string(category), std::string(subsystem));
  // The stack step queues its event under the lock, so the queue holds the events in the order of
  // their steps. One caller at a time hands the queue over, outside the lock: a sample made while
  // another caller is handing over (on another thread, or by the sender calling back) is handed
  // over by that caller, after the ones before it.
  const bool handsOver = lock_.withLock([&] {
    if (auto event = stackStep(sample)) outbox_.push_back(std::move(*event));
    if (handingOver_ || outbox_.empty()) return false;
    handingOver_ = true;
    return true;
  });
  if (!handsOver) return;
  for (;;) {
    auto next = lock_.withLock([&]() -> std::optional<MetricEvent> {
      if (outbox_.empty()) {
        // The flag is cleared under the same lock that found the queue empty. Otherwise a sample
        // queued in between would see a hand-over in progress and be left waiting until another
        // sample came.
        handingOver_ = false;
        return std::nullopt;
      }
      // The event leaves the queue before it is sent, so if the sender throws, that event is not
      // sent again.
      MetricEvent event = std::move(outbox_.front());
      outbox_.pop_front();
      return event;
    });
    if (!next) return;
    try {
      send(*next);
    } catch (...) {
      // The next sample's caller takes over what is left.
      lock_.withLock([&] { handingOver_ = false; });
      throw;
    }
  }
}

std::optional<MetricsKitImpl::MetricEvent> MetricsKitImpl::stackStep(const Metric& sample) {
  // Only starts are stored, so ends and events never match here. Equality includes the date: a
  // repeated start is ignored only when it carries the very same time.
  if (std::find(metrics_.begin(), metrics_.end(), sample) != metrics_.end()) return std::nullopt;
  switch (sample.type.kind()) {
    case MetricType::Kind::start: {
      // Built before the push, so a start does not list itself, and before the eviction, so with
      // 64 open starts the event still lists the one about to be dropped.
      MetricEvent event = makeEvent(sample, nullptr);
      if (metrics_.size() >= kMaxOpenMetrics) {
        MetricsLogger::log(LogLevel::warning,
                           "Too many open metrics; dropping the oldest: " + metrics_.front().description(),
                           kMetricsCategory, "sendMetric(_:category:subsystem:)");
        metrics_.erase(metrics_.begin());
      }
      metrics_.push_back(sample);
      return event;
    }
    case MetricType::Kind::end: {
      auto start = std::find_if(metrics_.begin(), metrics_.end(), [&](const Metric& m) {
        return m.type.kind() == MetricType::Kind::start && m.type.id() == sample.type.id();
      });
      if (start == metrics_.end()) return std::nullopt;
      // Copied because the erase ends the element's life. The erase comes before makeEvent so that
      // the end's event does not list its own start as open.
      const Metric matched = *start;
      metrics_.erase(start);
      return makeEvent(sample, &matched);
    }
    case MetricType::Kind::event:
      break;
  }
  return makeEvent(sample, nullptr);
}

MetricsKitImpl::MetricEvent MetricsKitImpl::makeEvent(const Metric& sample, const Metric* startMetric) const {
  std::optional<double> elapsed;
  if (startMetric) {
    // The clock is read again here instead of using sample.date, so time spent waiting for the
    // lock is counted too.
    elapsed = std::chrono::duration<double>(platform::Clock::shared().now() - startMetric->date).count();
  }
  return MetricEvent{sample, elapsed, metrics_};
}

void MetricsKitImpl::send(const MetricEvent& event) {
  std::string value;
  try {
    value = platform::json::write(nlohmann::json(event));
  } catch (...) {
    MetricsLogger::log(LogLevel::error, "[Error] Cannot send metrics event due to encoding error", kMetricsCategory,
                       kFunction, std::current_exception());
    // An encoding failure ends here without a throw, so the hand-over loop goes on to the next
    // event.
    return;
  }
  MetricsLogger::log(LogLevel::info, "📐Send metric event:\n " + event.description(), kMetricsCategory, kFunction);
  if (eventSender_) eventSender_->sendEvent(event.metric.eventName(), value);
}

}  // namespace orvik::metrics
