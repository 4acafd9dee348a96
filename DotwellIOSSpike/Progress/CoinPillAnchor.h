#pragma once
// Where the coin pill meets the coins-received overlay: the pill's frame on screen (written by the
// pill), the number the pill must show for now instead of the balance (pinned and raised by the
// overlay), and a counter the overlay bumps once per landing step (the pill punches on each).
//
// Lives on the main loop; one shared instance, created on first use.
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace dotwell {

class CoinPillAnchor : public platform::ui::decl::ObservableObject {
 public:
  CoinPillAnchor();
  static CoinPillAnchor& shared();
  static const std::shared_ptr<CoinPillAnchor>& sharedPointer();
  static void resetShared();

  /// In screen coordinates; zero while no pill has reported one.
  platform::Published<platform::ui::Rect> frame;
  platform::Published<std::optional<std::int64_t>> displayOverride;
  platform::Published<std::int64_t> bumpTick{0};
};

}  // namespace dotwell
