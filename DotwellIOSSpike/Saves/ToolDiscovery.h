#pragma once
// What the project store needs of the booster inventory: told the number of finished drawings
// restored from the account, it marks the board tools the player has earned as discovered. The
// progress stores implement it and install it with `setShared`; until then the count is dropped.
#include <cstdint>
#include <memory>

namespace dotwell {

/// Lives on the main loop.
class ToolDiscovery {
 public:
  virtual ~ToolDiscovery() = default;
  /// A count below 1 does nothing; from 1 tools 1 and 2 are discovered, above 2 tool 3, above 4
  /// tool 4; the set is published and saved only when it changed.
  virtual void discoverToolsForProgress(std::int64_t finishedDrawings) = 0;

  /// The installed inventory (any thread), or nullptr.
  static std::shared_ptr<ToolDiscovery> shared();
  static void setShared(std::shared_ptr<ToolDiscovery> instance);
};

}  // namespace dotwell
