/*
 * Reports the device through the event delegate and, on systems that have them, posts the
 * app-transaction record to the attribution service. sendDeviceInfo sends the events on the
 * caller's thread and launches the post into the sender's coroutine scope, where
 * sendAppTransaction first builds the body and then hands it to postAppTransaction. The device
 * description is encoded once and serves both the event and the post. The coroutines own copies of
 * what they need, and the destructor ends them before the members go.
 */
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Vendors/AppTransaction.h>
#include <TrackingKit/AttributionPost.h>
#include <TrackingKit/DeviceInfoPayload.h>
#include <TrackingKit/Logger.h>
#include <TrackingKit/TrackingEventSenderImpl.h>
#include <fmt/core.h>

#include <charconv>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

namespace orvik {

namespace {

constexpr std::string_view kCategory = "TrackingEvents";

// Limits the text to 65536 bytes and insists on an object, so an array or a bare string is refused
// as well; `what` only names the input in the error.
nlohmann::json parseObject(std::string_view text, std::string_view what) {
  auto value = platform::json::parse(text, TrackingEventSenderImpl::kMaxRecordBytes);
  if (!value.is_object()) throw platform::json::JsonError(fmt::format("the {} is not a JSON object", what));
  return value;
}

platform::Task<void> postAppTransaction(TrackingKitSettings settings, nlohmann::json body) {
  const auto base = platform::net::URL::parse(settings.appTransactionServiceURL);
  // A base path of "/store" becomes "/store/app-transaction". A setting that does not parse is
  // passed on as it is, so that postForStatus raises its usual bad-URL error.
  const auto url = base ? platform::net::URLBuilder(*base).appendingPathSegment("app-transaction").build().string()
                        : settings.appTransactionServiceURL;
  // With nullopt no Content-Type header is set on this request.
  const auto status = co_await tracking::postForStatus(settings.httpClient, url, std::nullopt,
                                                       platform::json::write(body), TrackingEventSenderImpl::kTimeout,
                                                       "app-store attribution service");
  // Turns an unwanted status into an exception so that sendAppTransaction logs it the same way as
  // a transport failure.
  if (status < 200 || status > 299) throw TrackingEventSenderImpl::Errors(status);
}

// On the I/O pool; logs its own failures.
platform::Task<void> sendAppTransaction(std::string installationId, std::string appId, TrackingKitSettings settings,
                                        std::string deviceInfo) {
  nlohmann::json body;
  std::exception_ptr failure;
  try {
    body["app_key"] = appId;
    body["installation_id"] = installationId;
    // Parsed again so that the description is nested as a JSON object; assigning the text would
    // put an escaped string there.
    body["device_info"] = parseObject(deviceInfo, "device description");
    // Taken whether or not the store verified it: attribution wants the record either way.
    const auto record = co_await platform::vendors::AppTransaction::shared().current();
    body["app_transaction"] = parseObject(record.jsonRepresentation, "app-transaction record");
  } catch (...) {
    failure = std::current_exception();
  }
  // A post cancelled because its sender went is no failure to report.
  if (failure) {
    // Either way the coroutine ends here, so a half-built body is not posted.
    if (!platform::isCancellation(failure))
      tracking::Logger::log(LogLevel::error, "[Error] Could not retrieve app transaction data", kCategory,
                            "sendAppTransactionInfo(including:)", failure);
    co_return;
  }
  // A second try block, apart from the first, lets the log tell a failure to send from a failure
  // to get the record.
  try {
    co_await postAppTransaction(std::move(settings), std::move(body));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !platform::isCancellation(failure)) {
    tracking::Logger::log(LogLevel::error, "[Error] Could not send app transaction data", kCategory,
                          "sendAppTransactionInfo(including:)", failure);
  }
}

}  // namespace

TrackingEventSenderImpl::Errors::Errors(int statusCode)
    : std::runtime_error(
          fmt::format("appTransactionSendingError: the app-store attribution service answered HTTP {}", statusCode)),
      statusCode_(statusCode) {}

// The scope runs its coroutines on the I/O pool, so the caller's thread does not do the posting.
TrackingEventSenderImpl::TrackingEventSenderImpl(std::string installationId, std::string appId,
                                                 std::shared_ptr<TrackingKitEventDelegate> eventSender,
                                                 TrackingKitSettings settings)
    : installationId_(std::move(installationId)),
      appId_(std::move(appId)),
      eventSender_(std::move(eventSender)),
      settings_(std::move(settings)),
      posts_(platform::ioPool()) {}

// Blocks until the cancelled posts have ended.
TrackingEventSenderImpl::~TrackingEventSenderImpl() { posts_.cancelAndJoin(); }

void TrackingEventSenderImpl::sendDeviceInfo(AdvertisingIdProvider advertisingIdProvider) const {
  // A description that cannot be encoded skips both the event and the post, but the advertising
  // identifier below is still sent.
  if (auto data = makeDeviceInfoPayloadData()) {
    eventSender_->sendEvent("device_info", *data);
    if (isAppTransactionAvailable()) posts_.launch(sendAppTransactionInfo(*data));
  }
  if (advertisingIdProvider) {
    // The provider runs on the caller's thread, after the device event; an empty function or an
    // empty answer sends nothing.
    if (auto advertisingId = advertisingIdProvider()) eventSender_->sendEvent("advertising_id", *advertisingId);
  }
}

std::optional<std::string> TrackingEventSenderImpl::makeDeviceInfoPayloadData() const {
  try {
    return DeviceInfoPayload::current().encoded();
  } catch (...) {
    tracking::Logger::log(LogLevel::error, "[Error] Could not serialize device info data", kCategory,
                          "makeDeviceInfoPayloadData()", std::current_exception());
    return std::nullopt;
  }
}

// Not a coroutine itself: it copies the members into the arguments of one, whose frame then needs
// no access to this object.
platform::Task<void> TrackingEventSenderImpl::sendAppTransactionInfo(std::string deviceInfo) const {
  return sendAppTransaction(installationId_, appId_, settings_, std::move(deviceInfo));
}

bool TrackingEventSenderImpl::isAppTransactionAvailable() {
  const auto& version = platform::DeviceProfile::current().systemVersion;
  int major = 0;
  // Reads just the leading digits and compares them as a number: "16.4.1" gives 16 and passes,
  // "9.3" gives 9 and does not, though as text it would sort after "16". Text without leading
  // digits is an error and counts as unavailable.
  const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), major);
  return error == std::errc() && major >= 16;
}

}  // namespace orvik
