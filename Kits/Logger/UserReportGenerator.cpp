/*
 * Collects a user report in one coroutine and sends it as JSON text in another, which returns the
 * report id. Collection reads the locale and user id, awaits the device model on the main
 * executor, then reads the wallet.
 */
#include <AnalyticsKit/EventSender.h>
#include <Logger/UserReportDataProvider.h>
#include <Logger/UserReportGenerator.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/Uuid.h>
#include <sys/utsname.h>

#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

namespace orvik {

namespace {
platform::Task<std::string> readDeviceModel() { co_return UserReportGenerator::deviceModelIdentifier(); }
}  // namespace

std::string UserReportPayload::jsonText() const {
  // Starting from an object makes an empty wallet {} and not null.
  nlohmann::json walletJson = nlohmann::json::object();
  for (const auto& [currency, balance] : wallet) walletJson[currency] = balance;
  const nlohmann::json json = {
      {"id", id},         {"device_name", deviceName},    {"language", language},
      {"region", region}, {"orvik_user_id", orvikUserId}, {"inventory", {{"wallet", std::move(walletJson)}}},
  };
  return platform::json::write(json);
}

const std::string& UserReportGenerator::deviceModelIdentifier() {
  static std::once_flag once;
  static std::string identifier;
  std::call_once(once, [] {
    struct utsname record;
    std::memset(&record, 0, sizeof record);
    // If uname fails the identifier stays empty for the whole process, as call_once does not run
    // again. strnlen keeps the read inside the field.
    if (uname(&record) == 0) identifier.assign(record.machine, strnlen(record.machine, sizeof record.machine));
  });
  return identifier;
}

// The provider is taken by value so that the coroutine keeps it alive across the suspension.
platform::Task<UserReportPayload> UserReportGenerator::makeUserReportPayload(
    std::shared_ptr<UserReportDataProvider> provider, platform::Executor mainExecutor) {
  UserReportPayload payload;
  payload.id = platform::Uuid::random().uppercased();
  const auto& profile = platform::DeviceProfile::current();
  payload.language = profile.localeIdentifier;
  payload.region = profile.regionCode.empty() ? "unknown" : profile.regionCode;
  // Only an absent id becomes "unknown"; an empty one is kept.
  payload.orvikUserId = provider->userId().value_or("unknown");
  payload.deviceName = co_await platform::runOn(std::move(mainExecutor), readDeviceModel());
  // Read after the await, so balances can be newer than the user id.
  payload.wallet = provider->walletBalance();
  co_return payload;
}

platform::Task<std::string> UserReportGenerator::sendUserReport(std::shared_ptr<analytics::EventSender> eventSender,
                                                                std::shared_ptr<UserReportDataProvider> provider,
                                                                platform::Executor mainExecutor) {
  // Outside the try, so a cancellation here leaves before anything is sent.
  const UserReportPayload payload = co_await makeUserReportPayload(std::move(provider), std::move(mainExecutor));
  try {
    eventSender->sendEvent(kEventName, payload.jsonText());
  } catch (...) {
    // A currency or user id that is not valid text: the id still goes back, without an event.
  }
  co_return payload.id;
}

}  // namespace orvik
