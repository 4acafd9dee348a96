#pragma once
// The board-tool countdown offer: while a drawing is coloured, every 61 s (first after 45 s) a
// chip offers a few free units of a tool for 16 s (its gauge ring draining), refilling an empty
// tool first, else the tool used last. A tap plays a rewarded video; a granted one adds the units
// and shows the refill panel. Only for a player who has seen every tutorial.
//
// `BonusCountdown` lives on the main loop (one shared instance); `BonusCountdownChip` is the HUD
// element that shows it.
#include <BoardModel/BoardTool.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class BonusCountdown : public platform::ui::decl::ObservableObject,
                       public std::enable_shared_from_this<BonusCountdown> {
 public:
  static constexpr std::chrono::seconds kPause{45};
  static constexpr std::chrono::seconds kOffer{16};

  BonusCountdown();
  ~BonusCountdown() override;
  static BonusCountdown& shared();
  static const std::shared_ptr<BonusCountdown>& sharedPointer();
  static void resetShared();

  platform::Published<bool> visible{false};
  platform::Published<std::optional<BoardTool>> bonus;
  platform::Published<double> gauge{1.0};
  std::int64_t quantity() const { return quantity_; }
  bool isRunning() const { return loop_.isValid() && !loop_.isDone(); }

  /// Starts the loop when none runs and every tutorial has been seen.
  void start();
  /// Ends the loop and hides the chip at once.
  void stop();
  /// The chip's tap: plays the video for the offered tool and, when granted, adds its units.
  void claim();

  /// The tool the next offer would show: an unlocked tool out of stock (at random), else the
  /// tool used last when unlocked, else any unlocked tool (at random); none when all are locked.
  static std::optional<BoardTool> chooseTool();
  static bool allTutorialsSeen();
  static std::string chipImage(BoardTool tool);

 private:
  static platform::Task<void> runLoop(std::weak_ptr<BonusCountdown> weak);
  static platform::Task<void> runClaim(BoardTool tool, std::int64_t quantity, std::optional<std::string> drawingId);
  std::int64_t quantity_ = 0;
  platform::TaskHandle<void> loop_;
};

struct BonusCountdownChip : platform::ui::decl::View<BonusCountdownChip> {
  platform::ui::decl::ObservedObject<BonusCountdown> model;
  BonusCountdownChip() : model(BonusCountdown::sharedPointer()) {}
  explicit BonusCountdownChip(std::shared_ptr<BonusCountdown> m) : model(std::move(m)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
