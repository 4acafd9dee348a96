#pragma once
// The reward sheets that follow a booster won from the countdown offer: `RefillMoreBonusView`
// (the units just earned, with an offer to watch one more video for twice as many again) and
// `CollectMoreBonusView` (the tripled total), both on the generic `RewardSheet` and shown one at a
// time in the panel slot (`presentBonusSheet`, `presentRefillMore`). Main loop.
#include <BoardModel/BoardTool.h>
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dotwell {

enum class BonusSheetKind { refillMore, collectMore };

/// The tool's picture ("bonus_bucket_on" for a tool without one of its own).
std::string bonusSheetPicture(BoardTool tool);
/// "+n".
std::string plusBadgeText(std::int64_t n);

struct RewardSheet : platform::ui::decl::View<RewardSheet> {
  double height = 0;
  double scrim = 0;
  platform::ui::Color border;
  std::function<void()> onScrim;
  bool shown = false;
  platform::ui::decl::AnyView content;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  RewardSheet(double h, double s, platform::ui::Color b, std::function<void()> tap, bool isShown,
              platform::ui::decl::AnyView c)
      : height(h), scrim(s), border(b), onScrim(std::move(tap)), shown(isShown), content(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

struct PlusBadge : platform::ui::decl::View<PlusBadge> {
  std::int64_t n = 0;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  explicit PlusBadge(std::int64_t count) : n(count) {}
  platform::ui::decl::AnyView body() const;
};

struct IconWithBadge : platform::ui::decl::View<IconWithBadge> {
  BoardTool tool = BoardTool::bucket;
  std::int64_t n = 0;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  IconWithBadge(BoardTool t, std::int64_t count) : tool(t), n(count) {}
  platform::ui::decl::AnyView body() const;
};

struct RefillMoreBonusView : platform::ui::decl::View<RefillMoreBonusView> {
  BoardTool tool = BoardTool::bucket;
  std::int64_t earned = 0;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  RefillMoreBonusView(BoardTool t, std::int64_t e) : tool(t), earned(e) {}
  platform::ui::decl::AnyView body() const;
};

struct CollectMoreBonusView : platform::ui::decl::View<CollectMoreBonusView> {
  BoardTool tool = BoardTool::bucket;
  std::int64_t earned = 0;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  CollectMoreBonusView(BoardTool t, std::int64_t e) : tool(t), earned(e) {}
  platform::ui::decl::AnyView body() const;
};

/// Puts a new sheet of `kind` in the shared panel slot (replacing what it held) and shows it.
void presentBonusSheet(BonusSheetKind kind, BoardTool tool, std::int64_t count);
/// The countdown offer's follow-up: `presentBonusSheet` with the refill-more sheet.
void presentRefillMore(BoardTool tool, std::int64_t count);

/// The refill-more sheet's "watch": a rewarded video ("bonus_refill_more"); when granted, twice
/// `earned` more units, `hide` (the sheet animates away) and, 0.22 s later, the collect-more sheet
/// for three times `earned`. A refused video changes nothing: the sheet is put back when the
/// refusal's error toast took its place in the slot.
void watchForMoreBonus(BoardTool tool, std::int64_t earned, std::function<void()> hide);
/// Both sheets' "collect": `hide`, then the slot emptied 0.25 s later.
void collectBonusSheet(std::function<void()> hide);

}  // namespace dotwell
