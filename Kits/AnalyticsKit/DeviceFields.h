#pragma once
// The device fields stamped into every event and forwarded metric payload: vendor identifier,
// system name and version, and the main screen's scale. Pure value.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace orvik::analytics {

struct DeviceFields {
  /// Lower-case UUID text, absent when the device gives none.
  std::optional<std::string> vendorId;
  std::string osVersion;
  std::string osName;
  double nativeScale = 1;

  friend bool operator==(const DeviceFields&, const DeviceFields&) = default;

  /// Reads the fields from the device profile (and the vendor identifier, see below) on
  /// `mainExecutor`, where the phone's device values live, and resumes the caller on its own.
  static platform::Task<DeviceFields> readOnMain(platform::Executor mainExecutor);
  /// The same read, on the calling thread.
  static DeviceFields readNow();
};

/// The identifier of this app's vendor on this device: a random UUID made on first use and kept
/// in the standard user defaults under "VendorIdentifier", as the phone keeps one per vendor for
/// as long as one of its apps stays installed. Any thread.
std::optional<std::string> vendorIdentifier();

}  // namespace orvik::analytics
