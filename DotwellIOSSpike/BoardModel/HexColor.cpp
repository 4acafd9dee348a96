#include <BoardModel/HexColor.h>

#include <string>

namespace dotwell {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint32_t parseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::string digits;
  if (text.size() == 3) {
    for (char c : text) digits.append(2, c);
  } else {
    digits.assign(text.substr(0, 6));
  }
  // Scanned as a hex number the way the platform's text scanner does: leading white space
  // skipped, an optional "0x", then digits up to the first other character. At most six
  // characters remain, so the value cannot overflow.
  std::string_view rest = digits;
  while (!rest.empty() &&
         (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' || rest.front() == '\r')) {
    rest.remove_prefix(1);
  }
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') && hexDigit(rest[2]) >= 0) {
    rest.remove_prefix(2);
  }
  std::uint32_t v = 0;
  for (char c : rest) {
    const int d = hexDigit(c);
    if (d < 0) break;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return (v & 0xFF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
}

}  // namespace dotwell
