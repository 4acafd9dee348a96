#pragma once
// The description of the device that the "device_info" event and the app-transaction post carry:
// thirteen texts, keys in snake case, "country" left out when the locale has no region.
#include <Platform/Core/DeviceProfile.h>

#include <cstdint>
#include <optional>
#include <string>

namespace orvik {

/// A pure value.
struct DeviceInfoPayload {
  std::string manufacturer;
  std::string deviceModel;
  std::string deviceCategory;
  std::string systemName;
  std::string systemVersion;
  std::string screenWidth;
  std::string screenHeight;
  std::string screenDensity;
  std::optional<std::string> country;
  std::string language;
  std::string timezone;
  std::string memory;
  std::string currentSystemTheme;

  friend bool operator==(const DeviceInfoPayload&, const DeviceInfoPayload&) = default;

  /// Read now from the current device profile, the process's physical memory, and the machine
  /// name from uname (read once per process).
  static DeviceInfoPayload current();
  /// From the given facts. The platform draws in light appearance only, so the theme is "light"
  /// unless told otherwise.
  static DeviceInfoPayload make(const platform::DeviceProfile& device, std::string machine,
                                std::uint64_t physicalMemoryBytes, std::string theme = "light");

  /// The JSON text; throws platform::json::JsonError for text that is not UTF-8.
  std::string encoded() const;

  /// The scale with at most two fraction digits, ties to even, no trailing zeros ("3", "2.61").
  static std::string formatScreenDensity(double scale);
  /// Bytes in gibibytes with two fraction digits ("6.00").
  static std::string formatMemory(std::uint64_t bytes);
  /// The machine field of uname, without its zero bytes; read once per process.
  static const std::string& machine();
  /// The physical memory in bytes (0 when the system does not say).
  static std::uint64_t physicalMemory();
};

}  // namespace orvik
