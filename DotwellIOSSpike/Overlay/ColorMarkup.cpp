/*
 * Scans the text from left to right, cutting it into plain and coloured runs. Each pass takes the
 * first opening tag, its closing bracket and the next closing tag, then goes on behind them. Tags
 * do not nest: an inner opening tag stays in the coloured text as written.
 */
#include <Overlay/ColorMarkup.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace dotwell {

namespace {

constexpr std::string_view kColorMarkupOpen = "<color=#";
constexpr std::string_view kColorMarkupClose = "</color>";

platform::ui::Color colorMarkupValue(std::string_view digits) {
  digits = digits.substr(0, 6);
  // White stays unless the parse succeeds. Fewer than six digits count as a small number, so FF
  // gives 0, 0, 255.
  std::uint32_t value = 0xFFFFFF;
  std::uint32_t parsed = 0;
  const auto* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, parsed, 16);
  // The whole field must read as one number: "12zz" is not a colour.
  if (!digits.empty() && error == std::errc() && stop == end) value = parsed;
  return platform::ui::Color::rgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                                  static_cast<int>(value & 0xFF));
}

void appendPlainRun(std::vector<platform::ui::TextRun>& runs, std::string_view text) {
  if (!text.empty()) runs.push_back({.text = std::string(text)});
}

}  // namespace

std::vector<platform::ui::TextRun> textRunsFromColorMarkup(std::string_view text) {
  std::vector<platform::ui::TextRun> runs;
  std::string_view rest = text;
  while (true) {
    const auto open = rest.find(kColorMarkupOpen);
    if (open == std::string_view::npos) break;
    appendPlainRun(runs, rest.substr(0, open));
    const auto digitsStart = open + kColorMarkupOpen.size();
    const auto gt = rest.find('>', digitsStart);
    // The missing bracket is tested first because npos + 1 wraps to 0 and would search from the
    // start.
    const auto close = gt == std::string_view::npos ? std::string_view::npos : rest.find(kColorMarkupClose, gt + 1);
    if (close == std::string_view::npos) {
      appendPlainRun(runs, rest.substr(open));
      return runs;
    }
    // With the tag at 0 and six digits, the bracket is at 14; a one-letter text then sits at 15,
    // the closing tag at 16, and the rest starts at 24. An empty text adds no run.
    if (close > gt + 1)
      runs.push_back({.text = std::string(rest.substr(gt + 1, close - gt - 1)),
                      .color = colorMarkupValue(rest.substr(digitsStart, gt - digitsStart))});
    rest = rest.substr(close + kColorMarkupClose.size());
  }
  appendPlainRun(runs, rest);
  return runs;
}

}  // namespace dotwell
