/*
 * Picks the prize of a wheel, turns the wheel to it and grants it once. spin draws the index first
 * and stores it in the user defaults, then animates the rotation towards it; land follows on a
 * timer and reveals the collect step. collect removes the stored index and grants, either plainly
 * or with a multiplier after collectMore's video. A model made while an index is still stored
 * starts in the landed state, so collect works without a spin.
 */
#include <Results/DailyWheelModel.h>

#include <Results/ResultsLog.h>
#include <Results/ResultsSupport.h>

#include <Content/Analytics.h>
#include <Game/GameServices.h>
#include <Settings/SFXPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Animation.h>

#include <chrono>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::media::ImpactStyle;

namespace {

// Runs `step` on the main loop after a fractional number of seconds, and only if the model still
// exists by then.
void wheelAfter(double seconds, std::weak_ptr<DailyWheelModel> weak, std::function<void(DailyWheelModel&)> step) {
  const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  platform::Clock::shared().schedule(delay, platform::RunLoop::main().executor(), [weak, step = std::move(step)] {
    if (auto self = weak.lock()) step(*self);
  });
}

}  // namespace

// The weights add up to 100, so each reads as a percentage. Eight entries fill the circle at the
// 45° that spinTarget assumes. The stored pending prize is an index into this table, so reordering
// entries changes what it refers to. For the bonus tools, collect has its own counts, which must
// agree with `amount`.
const std::vector<WheelPrize>& DailyWheelModel::defaultPrizes() {
  static const std::vector<WheelPrize> prizes = {
      {.icon = "coins_3", .amount = "20", .weight = 20, .coins = 20, .cm = 3},
      {.icon = "coins_5", .amount = "30", .weight = 20, .coins = 30, .cm = 3},
      {.icon = "coins_8", .amount = "50", .weight = 10, .coins = 50, .cm = 3},
      {.icon = "bonus_bomb_on", .amount = "2", .weight = 12, .coins = 0, .cm = 3},
      {.icon = "bonus_bucket_on", .amount = "2", .weight = 12, .coins = 0, .cm = 3},
      {.icon = "bonus_magic_finger_on", .amount = "2", .weight = 11, .coins = 0, .cm = 3},
      {.icon = "bonus_fireworks_on", .amount = "1", .weight = 5, .coins = 0, .cm = 2},
      {.icon = "gift_timer", .amount = "", .weight = 10, .coins = 0, .cm = 0},
  };
  return prizes;
}

std::size_t DailyWheelModel::pickIndex(const std::vector<WheelPrize>& prizes, platform::RandomSource& random) {
  std::int64_t total = 0;
  for (const auto& p : prizes) total += p.weight;
  if (total <= 0) return 0;
  // Subtracts weights until the number drops below zero. With 45 the steps are 25, 5 and -5, which
  // picks index 2; the numbers 40 to 49 all end there, in line with its weight of 10.
  std::int64_t r = random.uniform(0, total - 1);
  for (std::size_t i = 0; i < prizes.size(); ++i) {
    r -= prizes[i].weight;
    if (r < 0) return i;
  }
  return 0;
}

// Finds the forward turn that brings the middle of segment `index` to the resting angle. For index
// 2 from rotation 0 that is -112.5, raised to 247.5 because fmod keeps the negative sign; five
// turns make it 2047.5. The current rotation is subtracted first, so the result doesn't depend on
// where the wheel stands.
double DailyWheelModel::spinTarget(double rotation, std::size_t index, std::int64_t turns, double jitter) {
  double g = std::fmod(-45.0 * static_cast<double>(index) - 22.5 - rotation, 360.0);
  if (g < 0) g += 360;
  return rotation + static_cast<double>(turns) * 360 + g + jitter;
}

std::shared_ptr<DailyWheelModel> DailyWheelModel::make(Options options) {
  platform::assertOnMainLoop();
  return std::shared_ptr<DailyWheelModel>(new DailyWheelModel(std::move(options)));
}

namespace {

platform::UserDefaults& wheelDefaults(platform::UserDefaults* defaults) {
  return defaults ? *defaults : platform::UserDefaults::standard();
}

std::optional<std::size_t> pendingWheelPrize(platform::UserDefaults& defaults, std::size_t prizeCount) {
  // A missing key would read as integer 0, which is also a valid index, so presence is tested
  // separately.
  if (!defaults.object(kWheelPendingPrizeKey)) return std::nullopt;
  const auto index = defaults.integer(kWheelPendingPrizeKey);
  if (index < 0 || static_cast<std::size_t>(index) >= prizeCount) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace

DailyWheelModel::DailyWheelModel(Options options) : options_(std::move(options)) {
  observe(rotation, spinning, landedIndex, showCollect, wonScale, burst, wonGiftPost);
  // A prize won at an earlier wheel and never collected: the wheel stands on it, ready to collect.
  if (const auto pending = pendingWheelPrize(wheelDefaults(options_.defaults), prizes.size())) {
    // Sets the resting state directly instead of calling land, so no sound, haptic or burst is
    // repeated. A set landedIndex also blocks spin.
    rotation.set(spinTarget(0, *pending, 0, 0));
    landedIndex.set(*pending);
    showCollect.set(true);
  }
}

void DailyWheelModel::spin() {
  platform::assertOnMainLoop();
  if (spinning.get() || landedIndex.get()) return;
  spinning.set(true);
  // The day counts as used from here: leaving after the spin must not offer another roll.
  auto& defaults = options_.defaults ? *options_.defaults : platform::UserDefaults::standard();
  defaults.setDate(kWheelLastShownKey, platform::Clock::shared().now());
  SFXPlayer::shared().play("wheelSpin", 1.0F, 0.6F);
  auto& random = platform::RandomSource::shared();
  const std::size_t index = pickIndex(prizes, random);
  // Kept until it is granted: a quit during the spin or before the collect offers it again.
  defaults.setInteger(kWheelPendingPrizeKey, static_cast<std::int64_t>(index));
  // Up to 18° either way stays inside the segment, whose edges are 22.5° from its middle.
  const double jitter = -18 + random.unit() * 36;
  const std::int64_t turns = 4 + random.uniform(0, 2);
  const double target = spinTarget(rotation.get(), index, turns, jitter);
  decl::withAnimation(decl::Animation::easeOut(4), [&] { rotation.set(target); });
  // Fires 0.05 s after the 4 s animation ends. If the model is gone by then, the stored index
  // remains for the next one.
  wheelAfter(4.05, weak_from_this(), [index](DailyWheelModel& m) { m.land(index); });
}

void DailyWheelModel::land(std::size_t index) {
  // pickIndex returns 0 even for an empty table, so the index is checked before it is published.
  if (index >= prizes.size()) return;
  landedIndex.set(index);
  resultsHaptic(ImpactStyle::Heavy);
  SFXPlayer::shared().play("wheelReward", 1.0F, 0.6F);
  burst.set(true);
  decl::withAnimation(decl::Animation::spring(0.18, 0.35, 0), [&] { wonScale.set(1.35); });
  // The won prize grows to 1.35 and starts back to its normal size after 0.35 s.
  wheelAfter(0.35, weak_from_this(), [](DailyWheelModel& m) {
    decl::withAnimation(decl::Animation::spring(0.3, 0.6, 0), [&] { m.wonScale.set(1.0); });
  });
  decl::withAnimation(decl::Animation::easeIn(0.25), [&] { showCollect.set(true); });
}

void DailyWheelModel::close() {
  if (options_.onClose) options_.onClose();
}

void DailyWheelModel::collect(std::int64_t m) {
  platform::assertOnMainLoop();
  resultsHaptic(ImpactStyle::Light);
  if (!landedIndex.get()) {
    close();
    return;
  }
  if (granted_) return;
  // Set before any grant, so a second tap cannot grant again. Removing the stored index next keeps
  // a later wheel from offering this prize.
  granted_ = true;
  wheelDefaults(options_.defaults).remove(kWheelPendingPrizeKey);
  auto& svc = *GameServices::shared().result;
  const auto& prize = prizes[*landedIndex.get()];
  const bool more = m > 1;
  auto grantCoins = [&](std::int64_t amount) {
    svc.addLocalCoins(amount);
    Analytics::giftCollected(more, "daily_wheel", "coins", amount, "");
    svc.presentReceivedCoins(amount, true, false);
    close();
  };
  auto grantTool = [&](BoardTool tool, std::int64_t count, std::string_view name) {
    svc.addBonus(tool, count);
    Analytics::giftCollected(more, "daily_wheel", "bonus", count, name);
    close();
  };
  // Coin prizes are recognised by their amount, the others by icon: 50 coins with m = 3 give 150,
  // a bomb prize gives 6. An icon without a branch grants nothing, so a new kind of prize needs
  // one here.
  if (prize.coins >= 1) {
    grantCoins(prize.coins * m);
  } else if (prize.icon == "bonus_bomb_on") {
    grantTool(BoardTool::bomb, 2 * m, "Bomb");
  } else if (prize.icon == "bonus_bucket_on") {
    grantTool(BoardTool::bucket, 2 * m, "Bucket");
  } else if (prize.icon == "bonus_magic_finger_on") {
    grantTool(BoardTool::magicFinger, 2 * m, "MagicFinger");
  } else if (prize.icon == "bonus_fireworks_on") {
    grantTool(BoardTool::fireworks, m, "Fireworks");
  } else if (prize.icon == "gift_timer") {
    // With a post the wheel stays open, and playGift or dismissGift closes it later. The post is
    // moved only after its last use. Without one, coins take its place.
    if (auto post = svc.giftPost()) {
      svc.unlockGift(*post);
      Analytics::giftCollected(more, "daily_wheel", "drawing", 1, "");
      wonGiftPost.set(std::move(post));
    } else {
      grantCoins(20 * m);
    }
  } else {
    close();
  }
}

platform::Task<void> DailyWheelModel::collectMore() {
  auto self = shared_from_this();
  if (!landedIndex.get() || granted_) co_return;
  const std::string origin = "daily_wheel_collect_more";
  auto video = GameServices::shared().result->showRewarded(origin, std::nullopt);
  const bool rewarded = co_await std::move(video);
  // Without a reward the prize stays ungranted, and a plain collect still works.
  if (!rewarded) co_return;
  // A plain collect made while the video ran has already granted: nothing more.
  if (granted_ || !landedIndex.get()) co_return;
  collect(prizes[*landedIndex.get()].cm);
}

void DailyWheelModel::playGift() {
  // Copied before the published value is cleared, since the request below still needs it.
  auto post = wonGiftPost.get();
  wonGiftPost.set(std::nullopt);
  if (post) GameServices::shared().result->requestPlay(*post);
  close();
}

void DailyWheelModel::dismissGift() {
  wonGiftPost.set(std::nullopt);
  close();
}

}  // namespace dotwell
