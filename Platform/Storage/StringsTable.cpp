/*
 * Turns the bytes of a strings table into a map of UTF-8 keys and values. parseStringsTable checks
 * the size, toUtf8 brings the input to one encoding, and StringsTableReader then reads the text
 * from front to back. Its methods share the cursor pos_: each starts where the one before stopped
 * and leaves it after what it consumed. The first syntax error throws, so a partly read table is
 * not returned.
 */
#include <Platform/Storage/StringsTable.h>

#include <Platform/Core/Utf8.h>

#include <cstdint>
#include <string>

namespace platform {

namespace {

// A code point that is not a Unicode scalar value becomes U+FFFD.
void appendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  appendUtf8(out, cp);
}

// UTF-16 with a byte-order mark becomes UTF-8; anything else is taken as UTF-8 (a UTF-8 mark is
// dropped).
std::string toUtf8(std::string_view bytes) {
  // Unsigned, because a plain char may be negative and would then not equal 0xEF or 0xFF.
  const auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && u8(0) == 0xEF && u8(1) == 0xBB && u8(2) == 0xBF) return std::string(bytes.substr(3));
  const bool le = bytes.size() >= 2 && u8(0) == 0xFF && u8(1) == 0xFE;
  const bool be = bytes.size() >= 2 && u8(0) == 0xFE && u8(1) == 0xFF;
  if (!le && !be) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    return le ? (u8(i) | (u8(i + 1) << 8)) : ((u8(i) << 8) | u8(i + 1));
  };
  // Starts after the mark; an odd last byte forms no unit and is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    std::uint32_t cp = unit(i);
    // The low half needs bytes i + 2 and i + 3. A surrogate without its partner stays as it is and
    // becomes U+FFFD in appendCodePoint.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendCodePoint(out, cp);
  }
  return out;
}

class StringsTableReader {
 public:
  explicit StringsTableReader(std::string text) : text_(std::move(text)) {}

  std::map<std::string, std::string> read() {
    std::map<std::string, std::string> pairs;
    while (true) {
      skipSpaceAndComments();
      // The text may end only here, between pairs; anywhere later in the loop token or expect
      // fails.
      if (pos_ >= text_.size()) break;
      std::string key = token();
      skipSpaceAndComments();
      expect('=');
      skipSpaceAndComments();
      std::string value = token();
      skipSpaceAndComments();
      expect(';');
      pairs.insert_or_assign(std::move(key), std::move(value));
    }
    return pairs;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    // Counted from the start only on failure, so normal reading keeps no line number.
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
      if (text_[i] == '\n') ++line;
    throw StringsTableError("strings table, line " + std::to_string(line) + ": " + what);
  }

  void expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  void skipSpaceAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        const auto end = text_.find('\n', pos_);
        pos_ = end == std::string::npos ? text_.size() : end + 1;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        const auto end = text_.find("*/", pos_ + 2);
        if (end == std::string::npos) fail("unterminated comment");
        pos_ = end + 2;
      } else {
        break;
      }
    }
  }

  static bool isBareChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
  }

  std::string token() {
    if (pos_ >= text_.size()) fail("unexpected end");
    if (text_[pos_] != '"') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && isBareChar(text_[pos_])) ++pos_;
      // An empty value has to be written as "", since a bare token needs at least one character.
      if (pos_ == start) fail("expected a quoted string");
      return text_.substr(start, pos_ - start);
    }
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) fail("unterminated string");
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '0':
          out += '\0';
          break;
        case 'U':
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && text_.compare(pos_, 2, "\\U") == 0) {
            // When the second escape is no low half, the cursor goes back so that it is read again
            // by itself: \UD83D\U0041 gives U+FFFD, then A.
            const std::size_t save = pos_;
            pos_ += 2;
            const std::uint32_t low = hex4();
            if (low >= 0xDC00 && low <= 0xDFFF)
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else
              pos_ = save;
          }
          appendCodePoint(out, cp);
          break;
        }
        default:
          out += e;
          break;  // \" \\ \' and any other character stand for themselves
      }
    }
  }

  std::uint32_t hex4() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= text_.size()) fail("short \\U escape");
      const char h = text_[pos_++];
      // Makes room for the next digit, highest first: 00E9 ends as 0xE9.
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        v |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        v |= static_cast<std::uint32_t>(h - 'A' + 10);
      else
        fail("bad \\U escape");
    }
    return v;
  }

  std::string text_;
  // Never passes text_.size(): compare throws std::out_of_range for a start beyond the end.
  std::size_t pos_ = 0;
};

}  // namespace

std::map<std::string, std::string> parseStringsTable(std::string_view bytes, std::size_t maxBytes) {
  // Measured before conversion; a two-byte UTF-16 unit can take three bytes in UTF-8, so the text
  // read may be larger.
  if (bytes.size() > maxBytes)
    throw StringsTableError("strings table larger than " + std::to_string(maxBytes) + " bytes");
  return StringsTableReader(toUtf8(bytes)).read();
}

}  // namespace platform
