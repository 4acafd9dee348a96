/*
 * Builds the device fields from the current device profile and a stored vendor UUID, either on the
 * calling thread or, through a small task, on the executor the caller names.
 */
#include <AnalyticsKit/DeviceFields.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/UserDefaults.h>

#include <mutex>

namespace orvik::analytics {

namespace {
constexpr std::string_view kVendorIdentifierKey = "VendorIdentifier";

platform::Task<DeviceFields> readTask() { co_return DeviceFields::readNow(); }
}  // namespace

std::optional<std::string> vendorIdentifier() {
  static std::mutex mutex;
  // Held over both the read and the write, so two threads asking for the first time together get
  // one UUID, not two. Stored text that does not parse is replaced by a new one.
  std::lock_guard lock(mutex);
  auto& defaults = platform::UserDefaults::standard();
  if (auto stored = defaults.string(kVendorIdentifierKey)) {
    if (auto id = platform::Uuid::parse(*stored)) return id->lowercased();
  }
  const std::string made = platform::Uuid::random().lowercased();
  defaults.setString(kVendorIdentifierKey, made);
  return made;
}

DeviceFields DeviceFields::readNow() {
  const auto& profile = platform::DeviceProfile::current();
  return DeviceFields{vendorIdentifier(), profile.systemVersion, profile.systemName, profile.scale};
}

platform::Task<DeviceFields> DeviceFields::readOnMain(platform::Executor mainExecutor) {
  co_return co_await platform::runOn(std::move(mainExecutor), readTask());
}

}  // namespace orvik::analytics
