/*
 * Measures a string once in characters, tests it against each limit the rule sets and gathers the
 * broken ones in a set, thrown as one error at the end. The length comes from a walk over the
 * UTF-8 bytes that decodes one code point at a time and skips those belonging to the character
 * before them. The pattern is searched in the raw string, whatever the count.
 */
#include <AccountKit/REST/Validator.h>

#include <regex>

namespace orvik::account {

namespace {

// Code points that extend the character before them: combining marks, variation selectors,
// zero-width joiner sequences and emoji modifiers. Close to grapheme clusters for the text an
// API value holds, without a Unicode library.
bool extendsPrevious(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x200D;
}

std::int64_t characterCount(const std::string& text) {
  std::int64_t count = 0;
  bool joinNext = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    // A sequence cut off by the end of the text is taken byte by byte, so the loop below never
    // reads past the end.
    if (i + length > text.size()) length = 1;
    // The mask keeps the lead byte's payload bits: for CC 81, 0xCC & 0x1F is 0x0C, and the next
    // byte makes it U+0301.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    // The first code point counts even if it is a combining mark. The one after a joiner is
    // skipped too: U+1F468 U+200D U+1F4BB counts 1.
    if (count > 0 && (extendsPrevious(c) || joinNext)) {
      joinNext = c == 0x200D;
      continue;
    }
    joinNext = false;
    ++count;
  }
  return count;
}

}  // namespace

const std::string& Validator::validate(const std::string& value, const StringRule& rule) {
  std::set<StringValidationErrorKind> failed;
  const std::int64_t length = characterCount(value);
  if (rule.minLength && length < *rule.minLength) failed.insert(StringValidationErrorKind::minLength);
  if (rule.maxLength && length > *rule.maxLength) failed.insert(StringValidationErrorKind::maxLength);
  if (rule.pattern) {
    // A pattern that does not compile is reported as broken, so regex_error never reaches the
    // caller.
    try {
      const std::regex pattern(*rule.pattern, std::regex::ECMAScript | std::regex::icase);
      if (!std::regex_search(value, pattern)) failed.insert(StringValidationErrorKind::pattern);
    } catch (const std::regex_error&) {
      failed.insert(StringValidationErrorKind::pattern);
    }
  }
  if (!failed.empty()) throw ValidationError<StringValidationErrorKind>(std::move(failed));
  return value;
}

}  // namespace orvik::account
