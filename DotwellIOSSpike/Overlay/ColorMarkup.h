#pragma once
// Text with inline colour tags turned into attributed runs: "Paint <color=#58CC00>pixels</color>!"
// gives a plain run, a green run and a plain run. A tag names up to six hexadecimal digits (the
// first six are read; anything that is not a number colours its run white). Malformed markup (an
// opening tag without ">" or without its "</color>") is shown as plain text from that tag on.
// Tags are case-sensitive. Plain runs carry no attributes, so the view's font and colour apply.
//
// A pure function; any thread.
#include <Platform/UI/Graphics/Text.h>

#include <string_view>
#include <vector>

namespace dotwell {

std::vector<platform::ui::TextRun> textRunsFromColorMarkup(std::string_view text);

}  // namespace dotwell
