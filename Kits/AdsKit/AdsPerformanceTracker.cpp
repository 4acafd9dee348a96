/*
 * Collects ad events into a batch and posts it as one JSON array once no new event has come for a
 * while. The public track methods all go through track(), which queues the event and restarts a
 * timer; the timer runs State::fire(), which takes the batch and spawns send() on the I/O pool.
 * State is shared, so a running send keeps it alive by itself, while the timer holds it weakly.
 * The mutex guards the batch, the timer id, the send handles and the stopped flag; the other State
 * fields are set in the constructor and only read afterwards.
 */
#include <AdsKit/AdsPerformanceTracker.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Net/URLError.h>

#include <iostream>
#include <mutex>

namespace orvik {
namespace {

// Measured from the last event, not the first: events at 0, 1.0 and 2.0 seconds leave together at
// about 3.5 seconds.
constexpr auto kBatchPause = std::chrono::milliseconds(1500);
constexpr std::size_t kMaxPrintedBodyBytes = 1024;

// Must list the same keys that toJson() writes itself; a key missing here could be overwritten by
// a payload entry of that name.
const char* const kTrackingMembers[] = {"format_version", "installation_id", "app_key",   "device_type",
                                        "event_type",     "ad_type",         "ad_unit_id"};

}  // namespace

nlohmann::json AdsPerformanceTrackingEvent::toJson() const {
  nlohmann::json object = nlohmann::json::object();
  object["format_version"] = formatVersion;
  object["installation_id"] = installationId;
  object["app_key"] = appKey;
  object["device_type"] = deviceType;
  object["event_type"] = eventType;
  object["ad_type"] = adType;
  object["ad_unit_id"] = adUnitId;
  if (payload.is_object()) {
    for (const auto& [key, value] : payload.items()) {
      bool own = false;
      // Compares the text, since the key is a std::string. A payload entry named "ad_type", for
      // instance, is dropped and the event's own value stays.
      for (const char* member : kTrackingMembers) own = own || key == member;
      if (!own) object[key] = value;
    }
  }
  return object;
}

std::string printableAnswerBody(const std::string& body) {
  std::string cut = body.substr(0, kMaxPrintedBodyBytes);
  // Replace invalid sequences (and a sequence the cut broke) with U+FFFD.
  std::string out;
  out.reserve(cut.size());
  std::size_t i = 0;
  while (i < cut.size()) {
    const auto c = static_cast<unsigned char>(cut[i]);
    // The lead byte gives the sequence length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A
    // stray continuation byte such as 0x80 gives 0 and counts as invalid.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A two-byte character whose first byte is the last of the 1024 kept fails here, as its second
    // byte was cut off.
    bool valid = length > 0 && i + length <= cut.size();
    for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(cut[i + k]) >> 6) == 0x2;
    if (valid) {
      out.append(cut, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Advances a single byte, so a valid character right after the bad one is still found. Each
      // replaced byte becomes three, so the result can be longer than the cut.
      i += 1;
    }
  }
  return out;
}

struct AdsPerformanceTrackerImpl::State : std::enable_shared_from_this<State> {
  std::string installationId;
  std::string appId;
  bool isDevEnv = false;
  std::string mediationId;
  AdsPerformanceTrackingHosts hosts;
  Output output;

  std::mutex mutex;
  std::vector<AdsPerformanceTrackingEvent> batch;
  std::optional<platform::TimerId> currentTask;
  std::vector<platform::TaskHandle<void>> sends;
  bool stopped = false;

  // With mediation id "max" and app id "a1", the path added to the base is
  // mediation/max/app/a1/device-type/ios/events. Returns an empty string when the base does not
  // parse or the builder throws.
  std::string endpoint() const {
    const auto& base = isDevEnv ? hosts.development : hosts.production;
    auto url = platform::net::URL::parse(base);
    if (!url) return {};
    try {
      return platform::net::URLBuilder(*url)
          .appendingPathSegments({"mediation", mediationId, "app", appId, "device-type", "ios", "events"})
          .build()
          .string();
    } catch (const std::exception&) {
      return {};
    }
  }

  void print(const std::string& line) const {
    if (output)
      output(line);
    else
      std::cout << line << std::endl;
  }

  void fire() {
    std::vector<AdsPerformanceTrackingEvent> taken;
    {
      std::lock_guard lock(mutex);
      // This timer has fired, so its id is forgotten and the next track() has nothing to cancel.
      currentTask.reset();
      if (stopped || batch.empty()) return;
      // The batch is emptied before the request goes out: events tracked meanwhile start a new one.
      taken.swap(batch);
      // Finished sends are dropped here, which keeps the list from growing over the tracker's
      // life.
      std::erase_if(sends, [](const platform::TaskHandle<void>& h) { return h.isDone(); });
      // Spawned and stored under the lock that also guards the stopped flag: the destructor either
      // finds this handle and cancels it, or has already set the flag and nothing is spawned.
      sends.push_back(platform::spawn(platform::ioPool(), send(shared_from_this(), std::move(taken))));
    }
  }

  // Takes the state and the events by value, so the coroutine owns both across its suspension and
  // does not depend on the tracker.
  static platform::Task<void> send(std::shared_ptr<State> self, std::vector<AdsPerformanceTrackingEvent> events) {
    nlohmann::json body = nlohmann::json::array();
    for (const auto& event : events) body.push_back(event.toJson());
    auto url = platform::net::URL::parse(self->endpoint());
    // Without a usable endpoint the events are dropped and no failure line is printed.
    if (!url) co_return;
    platform::net::URLRequest request(*url, "POST");
    request.body = body.dump(2);
    request.timeoutInterval = std::chrono::seconds(60);
    try {
      auto response = co_await platform::net::HTTPClient::shared().data(std::move(request));
      if (!response.response.isSuccess()) {
        self->print("❌ Unexpected http status during Ads Tracking Performance request sending : " +
                    std::to_string(response.statusCode()) + ".");
        self->print("❌ Reason : " + printableAnswerBody(response.body));
      }
    } catch (const std::exception& error) {
      // Cancellation is passed on, so a send stopped by the destructor ends as cancelled and
      // prints no error.
      if (platform::isCancellation(error)) throw;
      self->print(std::string("❌ Error during Ads Tracking Performance request sending. See detail: ") + error.what());
    }
  }
};

AdsPerformanceTrackerImpl::AdsPerformanceTrackerImpl(std::string installationId,
                                                     AdsKitConfiguration::PerformanceTracking tracking,
                                                     AdsPerformanceTrackingHosts hosts, Output output)
    : state_(std::make_shared<State>()) {
  state_->installationId = std::move(installationId);
  state_->appId = std::move(tracking.appId);
  state_->isDevEnv = tracking.isDevEnv;
  state_->mediationId = std::move(tracking.mediationId);
  state_->hosts = std::move(hosts);
  state_->output = std::move(output);
}

// Events still waiting in the batch are not sent. The wait is bounded per handle, so two stuck
// sends can hold the destructor for about ten seconds.
AdsPerformanceTrackerImpl::~AdsPerformanceTrackerImpl() {
  std::vector<platform::TaskHandle<void>> sends;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    if (state_->currentTask) platform::Clock::shared().cancel(*state_->currentTask);
    // Moved out so that the joins happen without the lock; a fire() running at the same time can
    // then take it, see the flag and return.
    sends.swap(state_->sends);
  }
  for (auto& handle : sends) {
    handle.cancel();
    handle.join(std::chrono::seconds(5));
  }
}

std::string AdsPerformanceTrackerImpl::endpoint() const { return state_->endpoint(); }

void AdsPerformanceTrackerImpl::track(const char* eventType, AdsKitAdType adType, const std::string& adUnitId,
                                      const nlohmann::json& payload) {
  AdsPerformanceTrackingEvent event;
  event.installationId = state_->installationId;
  event.appKey = state_->appId;
  event.eventType = eventType;
  event.adType = std::string(trackingLabel(adType));
  event.adUnitId = adUnitId;
  // A payload that is not an object, such as null or an array, is replaced by an empty one.
  event.payload = payload.is_object() ? payload : nlohmann::json::object();
  std::lock_guard lock(state_->mutex);
  if (state_->stopped) return;
  state_->batch.push_back(std::move(event));
  // Each event restarts the pause; a send already under way is not touched.
  auto& clock = platform::Clock::shared();
  if (state_->currentTask) clock.cancel(*state_->currentTask);
  // A weak reference keeps a pending timer from extending the state's life; if the state is gone
  // when it fires, nothing happens.
  std::weak_ptr<State> weak = state_;
  state_->currentTask = clock.schedule(kBatchPause, platform::ioPool(), [weak] {
    if (auto self = weak.lock()) self->fire();
  });
}

void AdsPerformanceTrackerImpl::trackLoaded(AdsKitAdType t, const std::string& id, const nlohmann::json& p) {
  track("admediation_loaded", t, id, p);
}
void AdsPerformanceTrackerImpl::trackFailedToLoad(AdsKitAdType t, const std::string& id, const nlohmann::json& p) {
  track("admediation_failed_to_load", t, id, p);
}
void AdsPerformanceTrackerImpl::trackImpression(AdsKitAdType t, const std::string& id, const nlohmann::json& p) {
  track("admediation_impression", t, id, p);
}
void AdsPerformanceTrackerImpl::trackPaid(AdsKitAdType t, const std::string& id, const nlohmann::json& p) {
  track("admediation_paid", t, id, p);
}

}  // namespace orvik
