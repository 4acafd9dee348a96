/*
 * Collects facts about the device as ready-formatted texts and writes them as JSON. current()
 * gathers the live values and passes them to make(), which does the formatting, so make() gives
 * the same payload for the same arguments. encoded() then turns the finished payload into text.
 */
#include <Platform/Core/Json.h>
#include <TrackingKit/DeviceInfoPayload.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace orvik {

namespace {

std::string categoryOf(platform::DeviceProfile::Idiom idiom) {
  switch (idiom) {
    case platform::DeviceProfile::Idiom::Phone:
      return "phone";
    case platform::DeviceProfile::Idiom::Pad:
      return "pad";
  }
  // Reached for an idiom that no case names.
  return "unspecified";
}

// Rounds to the nearest whole pixel, halves away from zero: 411.43 points at scale 2.625 are
// 1080.00375, giving "1080".
std::string pixels(double points, double scale) {
  return std::to_string(static_cast<long long>(std::llround(points * scale)));
}

}  // namespace

DeviceInfoPayload DeviceInfoPayload::current() {
  return make(platform::DeviceProfile::current(), machine(), physicalMemory());
}

DeviceInfoPayload DeviceInfoPayload::make(const platform::DeviceProfile& device, std::string machineName,
                                          std::uint64_t physicalMemoryBytes, std::string theme) {
  DeviceInfoPayload payload;
  payload.manufacturer = "Apple";
  payload.deviceModel = std::move(machineName);
  payload.deviceCategory = categoryOf(device.idiom);
  payload.systemName = device.systemName;
  payload.systemVersion = device.systemVersion;
  payload.screenWidth = pixels(device.screenWidth, device.scale);
  payload.screenHeight = pixels(device.screenHeight, device.scale);
  payload.screenDensity = formatScreenDensity(device.scale);
  // An empty region leaves `country` unset rather than set to "", which is what lets encoded()
  // drop the key.
  if (!device.regionCode.empty()) payload.country = device.regionCode;
  payload.language = device.localeIdentifier;
  payload.timezone = device.timeZone;
  payload.memory = formatMemory(physicalMemoryBytes);
  payload.currentSystemTheme = std::move(theme);
  return payload;
}

std::string DeviceInfoPayload::encoded() const {
  nlohmann::json json{{"manufacturer", manufacturer},
                      {"device_model", deviceModel},
                      {"device_category", deviceCategory},
                      {"system_name", systemName},
                      {"system_version", systemVersion},
                      {"screen_width", screenWidth},
                      {"screen_height", screenHeight},
                      {"screen_density", screenDensity},
                      {"language", language},
                      {"timezone", timezone},
                      {"memory", memory},
                      {"current_system_theme", currentSystemTheme}};
  // Added afterwards so that a missing country means no key, not a null value.
  if (country) json["country"] = *country;
  return platform::json::write(json);
}

std::string DeviceInfoPayload::formatScreenDensity(double scale) {
  // printf rounds the exact binary value, so a true tie (2.625) goes to the even digit, as the
  // decimal formatter this description is compared with does.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", scale);
  std::string text(buffer);
  // Zeros are stripped only behind a decimal point, and the point stops the loop: "3.00" becomes
  // "3." and then "3", while "2.50" becomes "2.5".
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string DeviceInfoPayload::formatMemory(std::uint64_t bytes) {
  char buffer[64];
  // Dividing as double keeps the fraction: 5920000000 bytes are 5.513 GiB, giving "5.51".
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(bytes) / 1024.0 / 1024.0 / 1024.0);
  return buffer;
}

const std::string& DeviceInfoPayload::machine() {
  // The static is initialised once, even with several threads calling; a failed uname therefore
  // leaves the name empty for the rest of the process.
  static const std::string name = [] {
    utsname info{};
    if (::uname(&info) != 0) return std::string();
    return std::string(info.machine, ::strnlen(info.machine, sizeof info.machine));
  }();
  return name;
}

std::uint64_t DeviceInfoPayload::physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf answers -1 when it cannot tell; the 0 returned then is formatted as "0.00".
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, so the product is computed in 64 bits: 393216 pages of 16384 bytes
  // are 6442450944, or "6.00".
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace orvik
