#pragma once
// What the SDK needs of the dynamic configuration kit's synchroniser: a subscription to its
// updates, each a configuration or the failure of one synchronisation.
#include <DynamicScreenCore/DynamicConfiguration.h>

#include <Platform/Core/Cancellable.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace orvik {

/// One update: a configuration, or the error of a failed synchronisation. Pure value.
struct DynamicConfigurationUpdate {
  std::optional<DynamicConfiguration> configuration;
  std::exception_ptr failure;
};

/// Implementations say where they call their subscribers.
class DynamicConfigurationSynchronizer {
 public:
  virtual ~DynamicConfigurationSynchronizer() = default;
  /// Calls `callback` with every update while the returned token is held.
  virtual platform::AnyCancellable subscribe(std::function<void(const DynamicConfigurationUpdate&)> callback) = 0;
};

}  // namespace orvik
