#pragma once
// What the progress views need of owners above them (the shell's router and language, the ad
// placements, the panel slot's refill panel), installed by the shell at start-up. Until then:
// baby mode off, English, no rewarded video (never granted), no refill panel.
//
// Lives on the main loop; one shared instance.
#include <BoardModel/BoardTool.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class ProgressHooks : public platform::ui::decl::ObservableObject {
 public:
  ProgressHooks();
  static ProgressHooks& shared();
  static const std::shared_ptr<ProgressHooks>& sharedPointer();
  static void resetShared();

  /// The router's baby mode (a restricted mode from the admin panel), kept in step by the shell.
  platform::Published<bool> babyMode{false};
  /// The language code of the app's texts ("en" when unset).
  std::function<std::string()> languageCode = nullptr;
  /// Plays a rewarded video for `origin` (its analytics text); true when the reward was granted.
  std::function<platform::Task<bool>(std::string origin, std::optional<std::string> drawingId)> showRewarded = nullptr;
  /// Puts the refill panel announcing `count` units of `tool` into the panel slot.
  std::function<void(BoardTool tool, std::int64_t count)> presentRefillMoreBonus = nullptr;

  std::string language() const;
  platform::Task<bool> rewardedVideo(std::string origin, std::optional<std::string> drawingId) const;
};

}  // namespace dotwell
