#pragma once
// The state of the device that crash reports and diagnostics attach: low-power mode, thermal
// state and the free space of the volume holding the app's data. A desktop has no low-power mode
// and reports no thermal pressure, so those read "off" and "nominal"; the free space is real.
//
// Any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace platform::system {

enum class ThermalState { Nominal, Fair, Serious, Critical };

std::string_view toString(ThermalState state);

struct SystemSnapshot {
  bool lowPowerModeEnabled = false;
  ThermalState thermalState = ThermalState::Nominal;
  /// Bytes an important write may still use on the volume; unset when it cannot be read.
  std::optional<std::int64_t> availableCapacityForImportantUsage;
};

/// The snapshot now, with the free space of the volume holding `volumePath`.
SystemSnapshot currentSystemSnapshot(const std::filesystem::path& volumePath);

/// Replaces what `currentSystemSnapshot` reports (tests); an empty function restores the real one.
void setSystemSnapshotProvider(std::function<SystemSnapshot(const std::filesystem::path&)> provider);

}  // namespace platform::system
