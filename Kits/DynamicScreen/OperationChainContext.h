#pragma once
// The operation chain in progress on a screen: the navigation values it started under, its id,
// how many results it has seen, and the page that started it. Pure value.
#include <DynamicScreen/DynamicScreenEvent.h>

#include <Platform/Core/Uuid.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace orvik {

struct OperationChainContext {
  std::string placementKey;
  platform::Uuid placementRequestId{};
  platform::Uuid navigationPackId{};
  platform::Uuid navigationGraphId{};
  platform::Uuid navigationFlowId{};
  std::chrono::system_clock::time_point navigationStartDate{};
  platform::Uuid operationChainId{};
  std::int64_t operationChainIndex = 0;
  OperationChainOrigin operationChainOrigin = OperationChainOrigin::user;
  platform::Uuid operationChainOriginPageContainerId{};
  std::string operationChainOriginPageId;

  friend bool operator==(const OperationChainContext&, const OperationChainContext&) = default;
};

}  // namespace orvik
