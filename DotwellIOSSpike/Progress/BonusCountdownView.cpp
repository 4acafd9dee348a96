/*
 * Alternates pauses with timed offers of a free tool refill and turns a tapped offer into stock. A
 * coroutine on the main loop picks a tool and publishes it with its draining gauge through
 * `BonusCountdown`; the chip's `body` reads those values and draws nothing while no offer is
 * visible. A tap goes to `claim`, which hides the chip and starts a second coroutine that awaits
 * the video and adds the units to the shared `BonusInventory`. The offer loop holds the countdown
 * only weakly across its sleeps, so it never keeps a dropped instance alive.
 */
#include <Progress/BonusCountdownView.h>

#include <Progress/BonusInventory.h>
#include <Progress/ProgressHooks.h>

#include <BoardModel/BoardModel.h>
#include <Content/Analytics.h>
#include <Overlay/KitFeedback.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {
std::shared_ptr<BonusCountdown>& bonusCountdownSlot() {
  static std::shared_ptr<BonusCountdown> countdown;
  return countdown;
}
}  // namespace

// Ties the three published fields to this object's change notice. `quantity_` is a plain field, so
// changing it alone tells no view; the loop therefore sets it before `visible`.
BonusCountdown::BonusCountdown() { observe(visible, bonus, gauge); }

BonusCountdown::~BonusCountdown() { loop_.cancel(); }

BonusCountdown& BonusCountdown::shared() { return *sharedPointer(); }

// Hands out a reference to the slot itself, so after `resetShared` a kept reference reads null
// until the next call fills the slot again. Copy the pointer to keep the instance alive.
const std::shared_ptr<BonusCountdown>& BonusCountdown::sharedPointer() {
  auto& slot = bonusCountdownSlot();
  if (!slot) slot = std::make_shared<BonusCountdown>();
  return slot;
}

void BonusCountdown::resetShared() { bonusCountdownSlot().reset(); }

// Reads the stored discoveries only: a tool unlocked just for the session does not count, and one
// missing id is enough for false.
bool BonusCountdown::allTutorialsSeen() {
  const auto& seen = BonusInventory::shared().discoveredFeatures.get();
  for (const auto& id : BonusInventory::allTutorialFeatureIds())
    if (seen.count(id) == 0) return false;
  return true;
}

std::string BonusCountdown::chipImage(BoardTool tool) {
  switch (tool) {
    case BoardTool::bucket:
      return "bonus_bucket_on";
    case BoardTool::bomb:
      return "bonus_bomb_on";
    case BoardTool::magicFinger:
      return "bonus_magic_finger_on";
    case BoardTool::fireworks:
      return "bonus_fireworks_on";
    case BoardTool::paint:
      break;
  }
  return {};
}

// Stock decides before habit. With the bucket at 0 units and the bomb at 2, both unlocked, only
// the bucket is in `empty`, so it is offered even when the bomb was used last.
std::optional<BoardTool> BonusCountdown::chooseTool() {
  auto& inventory = BonusInventory::shared();
  std::vector<BoardTool> candidates;
  // An unlocked tool without units answers `purchasable`, so the test excludes `locked` alone;
  // asking for `available` would drop the very tools that need a refill.
  for (const auto tool : BonusInventory::tools())
    if (inventory.unlockState(tool).state != BonusUnlock::Case::locked) candidates.push_back(tool);
  if (candidates.empty()) return std::nullopt;
  std::vector<BoardTool> empty;
  for (const auto tool : candidates)
    if (inventory.quantity(tool) < 1) empty.push_back(tool);
  auto& random = platform::RandomSource::shared();
  if (!empty.empty())
    return empty[static_cast<std::size_t>(random.uniform(0, static_cast<std::int64_t>(empty.size()) - 1))];
  // The last tool must still be among the candidates, since a use is recorded without checking
  // that the tool is unlocked.
  const auto last = inventory.lastConsumed.get();
  if (last && std::find(candidates.begin(), candidates.end(), *last) != candidates.end()) return last;
  return candidates[static_cast<std::size_t>(random.uniform(0, static_cast<std::int64_t>(candidates.size()) - 1))];
}

// The object must be owned by a `shared_ptr`: otherwise `weak_from_this` is empty and the loop
// ends after its first pause.
void BonusCountdown::start() {
  platform::assertOnMainLoop();
  if (isRunning() || !allTutorialsSeen()) return;
  loop_ = platform::spawn(platform::RunLoop::main().executor(), runLoop(weak_from_this()));
}

// Clearing the handle makes `isRunning` false at once, so `start` may follow directly. The
// transaction turns animations off, so the chip vanishes without its exit transition. The gauge
// keeps its value because the next offer resets it to 1.
void BonusCountdown::stop() {
  platform::assertOnMainLoop();
  loop_.cancel();
  loop_ = {};
  decl::withTransaction(decl::Transaction{.animation = std::nullopt, .disablesAnimations = true}, [&] {
    visible.set(false);
    bonus.set(std::nullopt);
  });
}

// Offers begin 45 s, 106 s and 167 s after the start: each round is 16 s of offer plus 45 s of
// pause. A round that finds no unlocked tool has only the pause and tries again 45 s later.
platform::Task<void> BonusCountdown::runLoop(std::weak_ptr<BonusCountdown> weak) {
  co_await platform::sleep(kPause);
  for (;;) {
    auto self = weak.lock();
    if (!self) co_return;
    // Checked again each round because the discoveries can change while the loop sleeps.
    if (!allTutorialsSeen()) {
      self->stop();
      co_return;
    }
    if (const auto tool = chooseTool()) {
      const auto* def = BonusInventory::definition(*tool);
      self->bonus.set(*tool);
      self->quantity_ = def ? def->refillQuantity : 5;
      self->gauge.set(1.0);
      decl::withAnimation(decl::Animation::easeOut(0.2), [&] { self->visible.set(true); });
      // The stored gauge becomes 0 right here and only its drawing takes the 16 s, so the value
      // cannot serve as the time remaining.
      decl::withAnimation(decl::Animation::linear(static_cast<double>(kOffer.count())), [&] { self->gauge.set(0); });
      // The strong reference must go before the sleep; held in the coroutine frame, it would keep
      // the countdown alive and its destructor could not cancel the loop.
      self.reset();
      co_await platform::sleep(kOffer);
      self = weak.lock();
      if (!self) co_return;
      // A claim may have hidden the chip during the sleep, in which case there is nothing left to
      // animate.
      if (self->visible.get()) decl::withAnimation(decl::Animation::easeIn(0.2), [&] { self->visible.set(false); });
    }
    self.reset();
    co_await platform::sleep(kPause);
  }
}

// The tool and its units are passed by value, so a later offer that changes `bonus` or `quantity_`
// cannot alter what this video pays out.
void BonusCountdown::claim() {
  platform::assertOnMainLoop();
  const auto tool = bonus.get();
  if (!tool) return;
  const auto* def = BonusInventory::definition(*tool);
  const auto board = BoardModel::current();
  std::optional<std::string> drawingId;
  if (board) drawingId = board->drawingId();
  // Must come before the spawn below, which moves `drawingId` away. Without a board the analytics
  // get an empty text, while the video hook gets no id at all.
  Analytics::bonusCountdownClicked(def ? std::string(def->id) : std::string(), drawingId.value_or(std::string()));
  decl::withAnimation(decl::Animation::easeIn(0.2), [&] { visible.set(false); });
  platform::spawn(platform::RunLoop::main().executor(), runClaim(*tool, quantity_, std::move(drawingId)));
}

// Works without the countdown object, so a granted reward reaches the inventory even if the
// countdown has been dropped meanwhile.
platform::Task<void> BonusCountdown::runClaim(BoardTool tool, std::int64_t quantity,
                                              std::optional<std::string> drawingId) {
  auto video = ProgressHooks::shared().rewardedVideo("bonus_countdown", std::move(drawingId));
  const bool granted = co_await std::move(video);
  if (!granted) co_return;
  BonusInventory::shared().add(tool, quantity);
  // The units are already added and saved here, so an unset presenter costs the player only the
  // panel.
  if (const auto& present = ProgressHooks::shared().presentRefillMoreBonus) present(tool, quantity);
}

decl::AnyView BonusCountdownChip::body() const {
  const auto& m = *model;
  if (!m.visible.get() || !m.bonus.get()) return decl::EmptyView();
  const auto& device = platform::DeviceProfile::current();
  const double k = device.screenHeight / 812;
  const double g = m.gauge.get();
  const auto tool = *m.bonus.get();
  // Fades from green to orange as the gauge drains: (0, 0.8, 0.1) at 1, (0.5, 0.7, 0.1) at 0.5 and
  // (1, 0.6, 0.1) at 0.
  const Color ring = Color{1 - g, 0.6 + 0.2 * g, 0.1, 1};
  const Color outline = Color{0.110, 0.690, 0.965, 1};
  const auto quantityText = "+" + std::to_string(m.quantity());
  const auto font = AppFont::appRounded(18 * k, platform::ui::FontWeight::Medium);

  // A circle's path starts at three o'clock, so the trimmed ring is turned back a quarter to start
  // at the top.
  auto gaugeGroup = decl::ZStack({decl::Circle().fill(Color::whiteColor()).frame(44 * k, 44 * k),
                                  decl::TrimmedShape(decl::Circle(), 0, g)
                                      .stroke(ring, 4 * k)
                                      .rotationEffect(-std::numbers::pi / 2)
                                      .frame(52 * k, 52 * k),
                                  decl::Image(BonusCountdown::chipImage(tool))
                                      .resizable()
                                      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                      .frame(32 * k, 32 * k)})
                        .frame(56 * k, 52 * k)
                        .offset(-2 * k, 1 * k);
  // Fakes a text outline: eight blue copies, 45 degrees apart, are each shifted by 1.2 * k, for
  // example about (0.85, 0.85) * k for `i` = 1. The white copy must be added last, as a `ZStack`
  // draws later children on top.
  std::vector<decl::AnyView> outlined;
  for (int i = 0; i < 8; ++i) {
    const double angle = i * std::numbers::pi / 4;
    outlined.push_back(decl::Text(quantityText)
                           .font(font)
                           .foregroundColor(outline)
                           .offset(1.2 * k * std::cos(angle), 1.2 * k * std::sin(angle)));
  }
  outlined.push_back(decl::Text(quantityText).font(font).foregroundColor(Color::whiteColor()));
  auto amount = decl::ZStack(std::move(outlined)).frame(22 * k, 25 * k);
  auto badge = decl::ZStack({decl::Circle().fill(Color{0.345, 0.8, 0.008, 1}),
                             decl::Image("rewarded_video")
                                 .resizable()
                                 .renderingMode(platform::ui::RenderingMode::Original)
                                 .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                 .frame(22 * k, 22 * k)})
                   .frame(24 * k, 24 * k);
  auto label = decl::ZStack({gaugeGroup, decl::AnyView(amount).frame(60 * k, 62 * k, decl::Alignment::topLeading()),
                             decl::AnyView(badge).frame(60 * k, 62 * k, decl::Alignment::bottomTrailing())})
                   .frame(60 * k, 62 * k);
  auto countdown = model.get();
  return decl::Button(
             [countdown] {
               KitFeedback::shared().lightTap();
               countdown->claim();
             },
             label)
      .buttonStyle(decl::plainButtonStyle())
      .accessibilityIdentifier("bonusCountdown.chip")
      .transition(decl::Transition::scale(0.00001).combined(decl::Transition::opacity()));
}

}  // namespace dotwell
