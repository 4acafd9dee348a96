#pragma once
// Text in a person's language, through ICU: a date's calendar names for a date pattern in a time
// zone ("MMMM" the month's name, "EEEE" the weekday's), and upper-casing by the language's own
// rules (German "ß" becomes "SS"). ICU's headers stay in LocaleText.cpp, so including this header
// costs nothing, as does counting user-perceived characters; every use of ICU in the tree goes through here.
//
// Languages are ICU locale ids ("de", "pt_BR", "ja"); one ICU does not know falls back to its
// root data, which has no calendar names, so callers pass a real language. Any thread.
#include <Platform/Core/DateTime.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// `date` as the ICU date pattern gives it in `language`, in `zone` (IANA; empty: the device's).
/// Empty when ICU cannot format it (an unknown zone formats in GMT, as ICU does).
std::string formatDatePattern(Date date, std::string_view pattern, std::string_view language,
                              std::string_view zone = {});

/// The name of `month` (1 … 12) of `year` in `language` ("MMMM"); the month's number as text when
/// no date can be made of it.
std::string monthName(int year, int month, std::string_view language);

/// The name of the weekday of `day` in `language` ("EEEE").
std::string weekdayName(CalendarDay day, std::string_view language);

/// `text` (UTF-8) upper-cased by the rules of `language`; the text unchanged when ICU cannot.
std::string upperCased(std::string_view text, std::string_view language);

/// The number of user-perceived characters (extended grapheme clusters) in `text` (UTF-8): an
/// emoji with its modifiers, a letter with its combining marks and a family joined by zero-width
/// joiners count one each. Each ill-formed byte sequence counts as one character.
std::size_t graphemeCount(std::string_view text);

/// Whether `codepoint` is a letter, a mark or a number of any script (Unicode general categories
/// L*, M* and N*): the phone's alphanumeric character set.
bool isAlphanumeric(char32_t codepoint);

}  // namespace platform
