/*
 * Fills a snapshot from the defaults and the volume's free space, unless a provider is installed,
 * which then supplies the whole snapshot. One mutex guards the provider for both setting and
 * reading.
 */
#include <Platform/System/SystemSnapshot.h>

#include <mutex>
#include <system_error>
#include <utility>

namespace platform::system {

namespace {

std::mutex& providerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a bare reference, so providerMutex() must be held for as long as it is used.
std::function<SystemSnapshot(const std::filesystem::path&)>& providerSlot() {
  static std::function<SystemSnapshot(const std::filesystem::path&)> provider;
  return provider;
}

}  // namespace

std::string_view toString(ThermalState state) {
  switch (state) {
    case ThermalState::Nominal:
      return "nominal";
    case ThermalState::Fair:
      return "fair";
    case ThermalState::Serious:
      return "serious";
    case ThermalState::Critical:
      return "critical";
  }
  return "unknown";
}

SystemSnapshot currentSystemSnapshot(const std::filesystem::path& volumePath) {
  {
    std::lock_guard lock(providerMutex());
    // The provider runs with the lock held, so it must not call back into this function or the
    // setter: the mutex does not recurse.
    if (const auto& provider = providerSlot()) return provider(volumePath);
  }
  SystemSnapshot snapshot;
  std::error_code error;
  const auto space = std::filesystem::space(volumePath, error);
  // The library reports a size it cannot determine as -1 in uintmax_t; cast to int64_t, that would
  // read as -1 bytes free.
  if (!error && space.available != static_cast<std::uintmax_t>(-1))
    snapshot.availableCapacityForImportantUsage = static_cast<std::int64_t>(space.available);
  return snapshot;
}

void setSystemSnapshotProvider(std::function<SystemSnapshot(const std::filesystem::path&)> provider) {
  std::lock_guard lock(providerMutex());
  providerSlot() = std::move(provider);
}

}  // namespace platform::system
