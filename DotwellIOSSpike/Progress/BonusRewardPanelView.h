#pragma once
// The full-screen celebration of a board tool the player received: the screen darkens, the
// tool's illustration springs in under a title and a subtitle, and the panel fades out by itself
// 2.5 s after appearing or at the first tap, then calls `onDone` once (0.3 s after the fade
// starts). Lengths scale by the given height / 812.
//
// Descriptions are built and used on the main loop.
#include <BoardModel/BoardTool.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

struct BonusRewardPanelView : platform::ui::decl::View<BonusRewardPanelView> {
  static constexpr double kShownSeconds = 2.5;
  static constexpr double kFadeSeconds = 0.3;

  BoardTool tool = BoardTool::bucket;
  std::string title;
  std::optional<std::string> subtitle;
  std::function<void()> onDone;
  platform::ui::decl::State<double> illuScale{0.6};
  platform::ui::decl::State<double> panelOpacity{0};
  platform::ui::decl::State<bool> dismissed{false};

  BonusRewardPanelView(BoardTool t, std::string titleText, std::optional<std::string> subtitleText,
                       std::function<void()> done)
      : tool(t), title(std::move(titleText)), subtitle(std::move(subtitleText)), onDone(std::move(done)) {}

  /// The illustration asset of a tool (empty for the paint tool).
  static std::string illustration(BoardTool tool);
  /// The subtitle shown: the given one, else the tool's localised unlock name.
  std::string shownSubtitle() const;

  /// Appearing: the pop, the fade-in and spring, and the dismissal 2.5 s later.
  static void appear(platform::ui::decl::State<double> illuScale, platform::ui::decl::State<double> panelOpacity,
                     platform::ui::decl::State<bool> dismissed, std::function<void()> onDone);
  /// The first call fades the panel out and calls `onDone` 0.3 s later; later calls do nothing.
  static void dismiss(platform::ui::decl::State<double> panelOpacity, platform::ui::decl::State<bool> dismissed,
                      std::function<void()> onDone);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
