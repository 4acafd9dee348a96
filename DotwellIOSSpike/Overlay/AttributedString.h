#pragma once
// Text in runs, each with its own optional colour or font, as the panels show it. Made from
// colour markup: `AttributedString::fromColorMarkup("<color=#58CC00>3</color> left")` gives a
// green "3" and a plain " left"; malformed markup shows as plain text from the bad tag on (see
// ColorMarkup.h). Show it with `decl::Text(attributed.runs)`.
//
// A plain value; any thread.
#include <Platform/UI/Graphics/Text.h>

#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

struct AttributedString {
  std::vector<platform::ui::TextRun> runs;

  static AttributedString fromColorMarkup(std::string_view text);
  /// The text of every run, without the markup.
  std::string plainText() const;
};

}  // namespace dotwell
