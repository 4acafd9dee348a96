#pragma once
// The coin shop: a full-screen cover whose content offers the ledger's periodic free coins as one
// tile (a claim button when the grant is available, with a red dot, else a live countdown) and a
// close control.
//
// Built and used on the main loop.
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <string>

namespace dotwell {

struct CoinShopContent : platform::ui::decl::View<CoinShopContent> {
  static constexpr std::int64_t kUnknownSeconds = 86'400;
  static constexpr std::int64_t kFreeCoins = 10;

  std::function<void()> onClose;
  platform::ui::decl::State<std::int64_t> freeSecs{kUnknownSeconds};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit CoinShopContent(std::function<void()> close) : onClose(std::move(close)) {}
  platform::ui::decl::AnyView body() const;
  platform::ui::decl::AnyView freeCoinsTile() const;

  /// "free_title" when available, else "H:MM:SS".
  static std::string buttonTitle(std::int64_t freeSeconds);
  /// The claim after a tap (nothing while the countdown runs): the countdown jumps to a day at
  /// once, the loading panel shows while the ledger answers, a granted claim flies 10 coins to the
  /// pill, a refused one reads the countdown from the ledger; the events share one operation id.
  static void claim(platform::ui::decl::State<std::int64_t> freeSecs);
  static platform::Task<void> runClaim(platform::ui::decl::State<std::int64_t> freeSecs, std::string operationId);
};

struct CoinShopView : platform::ui::decl::View<CoinShopView> {
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
