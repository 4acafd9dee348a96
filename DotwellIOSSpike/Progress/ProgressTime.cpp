/*
 * Supplies the progress stores with the current instant, day numbers, local days and a text hash.
 * The local functions take their zone from `timeZone()`, where a test override wins over the
 * device profile; the UTC day number ignores zones. The hash decodes UTF-8 itself and feeds UTF-16
 * code units into a wrapping sum, so its result depends on the bytes of the text alone.
 */
#include <Progress/ProgressTime.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>

#include <fmt/core.h>

#include <mutex>

namespace dotwell::progress_time {
namespace {

// `zone` is read and written only under `mutex`, as callers may be on different threads; an empty
// text means no override.
struct ZoneOverride {
  std::mutex mutex;
  std::string zone;
};

ZoneOverride& zoneOverride() {
  static ZoneOverride value;
  return value;
}

}  // namespace

platform::Date now() { return platform::Clock::shared().now(); }

std::int64_t utcDayNumber(platform::Date date) {
  // 86,399 seconds is still day 0 and 86,400 is day 1; one second before the epoch is also day 0,
  // because the division truncates.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  return static_cast<std::int64_t>(seconds / 86400);
}

std::string timeZone() {
  auto& o = zoneOverride();
  {
    // The lock ends with this block, so the device profile is queried without holding it.
    std::lock_guard lock(o.mutex);
    if (!o.zone.empty()) return o.zone;
  }
  return platform::DeviceProfile::current().timeZone;
}

void setTimeZoneOverride(std::string zone) {
  auto& o = zoneOverride();
  std::lock_guard lock(o.mutex);
  o.zone = std::move(zone);
}

std::string localDayString(platform::Date date, std::string_view zone) {
  const std::string z = zone.empty() ? timeZone() : std::string(zone);
  const auto day = platform::calendarDay(date, z);
  return fmt::format("{:04d}-{:02d}-{:02d}", day.year, day.month, day.day);
}

int localWeekday(platform::Date date) { return platform::weekday(platform::calendarDay(date, timeZone())); }

}  // namespace dotwell::progress_time

namespace dotwell {
namespace {

// Decodes one UTF-8 sequence at `i`; an ill-formed one yields U+FFFD and consumes one byte.
char32_t decodeUtf8ForHash(std::string_view s, std::size_t& i) {
  // The caller guarantees that `i` is inside `s`. `cont` gives the six payload bits of a following
  // byte, or -1 when the text ends or the byte is no continuation.
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // C0 and C1 could only start overlong forms of ASCII, so they fall through as ill-formed.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    const int c1 = cont(1);
    if (c1 >= 0) {
      i += 2;
      return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    const int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) {
      const auto cp = static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
      // Rejects overlong forms and encoded surrogates, which are not valid UTF-8.
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        i += 3;
        return cp;
      }
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
      const auto cp = static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        i += 4;
        return cp;
      }
    }
  }
  // Only the lead byte is skipped, so decoding resumes at the next one: E2 82 41 gives U+FFFD
  // twice, then "A".
  ++i;
  return 0xFFFD;
}

}  // namespace

std::int32_t stableStringHash(std::string_view text) {
  // Unsigned arithmetic wraps modulo 2^32 by definition; the final conversion to a signed value
  // is modular since C++20.
  std::uint32_t h = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {  // the common case: ids are ASCII
      // For "abc": 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354.
      h = h * 31u + b;
      ++i;
      continue;
    }
    const char32_t cp = decodeUtf8ForHash(text, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here and is hashed as the two units D83D and DE00.
      const char32_t v = cp - 0x10000;
      h = h * 31u + static_cast<std::uint32_t>(0xD800 + (v >> 10));
      h = h * 31u + static_cast<std::uint32_t>(0xDC00 + (v & 0x3FF));
    } else {
      h = h * 31u + static_cast<std::uint32_t>(cp);
    }
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace dotwell
