/*
 * Returns the zero UUID unless tracking is authorized; otherwise reads the UUID kept in the user
 * defaults, and creates and stores one when none is usable.
 */
#include <Platform/System/AdvertisingIdentifier.h>

#include <Platform/Core/Uuid.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/TrackingAuthorization.h>

#include <mutex>

namespace platform::system {

namespace {
constexpr std::string_view kAdvertisingIdentifierKey = "platform.advertising_identifier";
}

std::string advertisingIdentifier() {
  if (TrackingAuthorization::shared().trackingAuthorizationStatus() != TrackingAuthorizationStatus::Authorized) {
    return kZeroAdvertisingIdentifier;
  }
  // Held across both the read and the write, so two threads that find nothing stored cannot each
  // create an identifier and return different ones.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto& defaults = UserDefaults::standard();
  // Stored text that does not parse as a UUID counts as missing and is overwritten below.
  if (auto stored = defaults.string(kAdvertisingIdentifierKey); stored && Uuid::parse(*stored)) return *stored;
  std::string fresh = Uuid::random().uppercased();
  defaults.set(kAdvertisingIdentifierKey, DefaultsValue(fresh));
  return fresh;
}

}  // namespace platform::system
