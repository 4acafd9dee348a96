/*
 * Runs text through ICU's C API: UTF-8 input becomes UTF-16, ICU works on that, and any resulting
 * text is converted back. Formatters and break iterators are opened and closed within one call, so
 * nothing is kept between calls. An ICU failure comes out as a plain fallback value, such as an
 * empty string or the unchanged input, not as an exception.
 */
#include <Platform/Core/LocaleText.h>

#include <Platform/Core/DeviceProfile.h>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace platform {

namespace {

// UTF-8 to UTF-16 for ICU; ill-formed input becomes U+FFFD.
std::u16string toUtf16(std::string_view text) {
  // UTF-8 never needs more UTF-16 units than it has bytes (a four-byte emoji takes two), so one
  // pass is enough; the extra unit leaves room for ICU's terminator.
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string toUtf8(const UChar* text, int32_t length) {
  int32_t needed = 0;
  UErrorCode status = U_ZERO_ERROR;
  // This call only measures. With no buffer, ICU reports an overflow for any non-empty text, so
  // that status is expected here and `needed` holds the byte count.
  u_strToUTF8WithSub(nullptr, 0, &needed, text, length, 0xFFFD, nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  // ICU calls return at once when handed a failed status, so the overflow must be cleared before
  // the real conversion.
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, nullptr, text, length, 0xFFFD, nullptr, &status);
  return U_FAILURE(status) ? std::string() : out;
}

struct DateFormatCloser {
  void operator()(UDateFormat* format) const { udat_close(format); }
};

// Noon UTC of a calendar day: the same day in every zone ICU is asked about.
Date noonUtc(CalendarDay day) { return startOfDay(day, "UTC") + std::chrono::hours(12); }

}  // namespace

std::string formatDatePattern(Date date, std::string_view pattern, std::string_view language, std::string_view zone) {
  const std::string locale(language);
  const std::u16string zoneId = toUtf16(zone.empty() ? std::string_view(DeviceProfile::current().timeZone) : zone);
  const std::u16string patternText = toUtf16(pattern);
  UErrorCode status = U_ZERO_ERROR;
  // Passing UDAT_PATTERN for both styles makes ICU use the pattern text; the pointer closes the
  // formatter on every return path.
  std::unique_ptr<UDateFormat, DateFormatCloser> format(
      udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), reinterpret_cast<const UChar*>(zoneId.data()),
                static_cast<int32_t>(zoneId.size()), reinterpret_cast<const UChar*>(patternText.data()),
                static_cast<int32_t>(patternText.size()), &status));
  if (U_FAILURE(status) || !format) return {};
  const UDate when = static_cast<UDate>(unixMillis(date));
  std::vector<UChar> buffer(64);
  status = U_ZERO_ERROR;
  int32_t length = udat_format(format.get(), when, buffer.data(), static_cast<int32_t>(buffer.size()), nullptr,
                               &status);
  // On overflow `length` is the size ICU needs: a result of 70 units fails in the first 64, and
  // the second call gets 71.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buffer.resize(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = udat_format(format.get(), when, buffer.data(), static_cast<int32_t>(buffer.size()), nullptr, &status);
  }
  if (U_FAILURE(status)) return {};
  return toUtf8(buffer.data(), length);
}

std::string monthName(int year, int month, std::string_view language) {
  // Checked before the cast below, which would turn a negative month into a huge unsigned one;
  // month 13 gives "13".
  if (month < 1 || month > 12) return std::to_string(month);
  try {
    // Formatting in UTC matches the noon UTC instant, so the first of the month cannot slip into
    // the month before.
    const auto name = formatDatePattern(noonUtc(CalendarDay{year, static_cast<unsigned>(month), 1}), "MMMM", language,
                                        "UTC");
    return name.empty() ? std::to_string(month) : name;
  } catch (const std::exception&) {
    return std::to_string(month);
  }
}

// Unlike `monthName` there is no number to fall back on, so a day that cannot be turned into a
// date gives an empty string.
std::string weekdayName(CalendarDay day, std::string_view language) {
  try {
    return formatDatePattern(noonUtc(day), "EEEE", language, "UTC");
  } catch (const std::exception&) {
    return {};
  }
}

std::string upperCased(std::string_view text, std::string_view language) {
  const std::u16string source = toUtf16(text);
  if (source.empty()) return std::string(text);
  const std::string locale(language);
  // Upper-casing can lengthen a text (ß → SS): one retry with the size ICU asks for.
  std::vector<UChar> buffer(source.size() + 8);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_strToUpper(buffer.data(), static_cast<int32_t>(buffer.size()),
                                reinterpret_cast<const UChar*>(source.data()), static_cast<int32_t>(source.size()),
                                locale.c_str(), &status);
  // Nine "ß" start with a buffer of 17 units but need 18 for the "SS" pairs, so the second call
  // gets 19.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buffer.resize(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = u_strToUpper(buffer.data(), static_cast<int32_t>(buffer.size()),
                          reinterpret_cast<const UChar*>(source.data()), static_cast<int32_t>(source.size()),
                          locale.c_str(), &status);
  }
  if (U_FAILURE(status)) return std::string(text);
  return toUtf8(buffer.data(), length);
}

std::size_t graphemeCount(std::string_view text) {
  if (text.empty()) return 0;
  const std::u16string wide = toUtf16(text);
  if (wide.empty()) return 0;
  UErrorCode status = U_ZERO_ERROR;
  // The iterator reads `wide` in place, so that string must stay alive and unchanged until the
  // iterator is closed.
  UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(wide.data()),
                                     static_cast<int32_t>(wide.size()), &status);
  // The fallback counts UTF-16 units, so an emoji may then count as two or more.
  if (U_FAILURE(status) || !breaks) return wide.size();
  std::size_t count = 0;
  // Starts at boundary 0; each step then ends one cluster. An "e" with a combining accent followed
  // by "x" has boundaries 0, 2 and 3, which gives two.
  ubrk_first(breaks);
  while (ubrk_next(breaks) != UBRK_DONE) ++count;
  ubrk_close(breaks);
  return count;
}

bool isAlphanumeric(char32_t codepoint) {
  if (codepoint > 0x10FFFF) return false;
  // The mask has one bit set, for the code point's general category: "A" falls under the letters,
  // while "_" is punctuation and gives false.
  return (U_GET_GC_MASK(static_cast<UChar32>(codepoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace platform
