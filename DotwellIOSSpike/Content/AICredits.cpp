/*
 * Keeps the credit count in memory and in user defaults in step. The constructor loads the stored
 * count and may top it up; after that add, consume and setCount each work out a value clamped to 0
 * or more, publish it and write it through store.
 */
#include <Content/AICredits.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/RunLoop.h>

#include <limits>

namespace dotwell {
namespace {

std::unique_ptr<AICredits>& aiCreditsSlot() {
  static std::unique_ptr<AICredits> credits;
  return credits;
}

// Stops at the limits because signed overflow is undefined. The test subtracts first so that it
// can't overflow itself: for a = max - 2 and b = 5, a is above max - 5 and the result is max.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
  if (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b) return std::numeric_limits<std::int64_t>::min();
  return a + b;
}

}  // namespace

AICredits& AICredits::shared() {
  platform::assertOnMainLoop();
  auto& slot = aiCreditsSlot();
  if (!slot) slot = std::make_unique<AICredits>(platform::UserDefaults::standard());
  return *slot;
}

void AICredits::setShared(std::unique_ptr<AICredits> credits) { aiCreditsSlot() = std::move(credits); }

AICredits::AICredits(platform::UserDefaults& defaults, std::function<std::string()> timeZone)
    : defaults_(defaults), count_(std::max<std::int64_t>(0, platform::get(defaults, kCountKey))) {
  platform::assertOnMainLoop();
  const std::string zone = timeZone ? timeZone() : std::string();
  const auto now = platform::Clock::shared().now();
  const double today = platform::unixSeconds(platform::startOfDay(platform::calendarDay(now, zone), zone));
  // Equality, not "later": any other start of day (a new day, a time-zone change, the clock set
  // back) tops up once.
  if (platform::get(defaults_, kDayKey) == today) return;
  // Written even when no top-up is needed, so that 7 credits spent down to 1 are not refilled by
  // another creation on the same day.
  platform::set(defaults_, kDayKey, today);
  if (count_.get() < kDailyAllowance) {
    count_.set(kDailyAllowance);
    store(kDailyAllowance);
  }
}

void AICredits::add(std::int64_t n) {
  platform::assertOnMainLoop();
  const std::int64_t value = std::max<std::int64_t>(0, saturatingAdd(count_.get(), n));
  count_.set(value);
  store(value);
}

void AICredits::consume(std::int64_t n) {
  platform::assertOnMainLoop();
  // The smallest integer has no positive counterpart, so it is swapped for the largest before
  // adding. With 3 credits, consuming 5 gives -2, which is kept as 0.
  const std::int64_t value = std::max<std::int64_t>(
      0, saturatingAdd(count_.get(),
                       n == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -n));
  count_.set(value);
  store(value);
}

void AICredits::setCount(std::int64_t n) {
  platform::assertOnMainLoop();
  const std::int64_t value = std::max<std::int64_t>(0, n);
  count_.set(value);
  store(value);
}

void AICredits::store(std::int64_t value) { platform::set(defaults_, kCountKey, value); }

}  // namespace dotwell
