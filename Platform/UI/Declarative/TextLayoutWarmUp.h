#pragma once
// The text views' shared layouts, recorded so that a later run can lay the same strings out
// before a screen asks for them. Shaping is most of the cost of a text view's first layout; a
// screen whose strings were laid out while the app had nothing else to do finds them in the
// shared cache and shows exactly what it would have shaped itself.
//
// A record is text, one layout a line (its string, style and box), so it can be kept in a file
// from one run to the next. Reading one skips every line it does not understand: a damaged or
// outdated record only lays out less, and a string that is no longer shown costs only its layout.
// Everything here lives on the main run loop, as the shared layouts do.
#include <Platform/UI/Graphics/Text.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui::decl {

struct RecordedTextLayout {
  std::string text;
  TextStyle style;
  double width = TextLayout::kUnbounded;
  double height = TextLayout::kUnbounded;
};

/// Starts recording each layout the text views ask the shared cache for, until
/// `stopRecordingTextLayouts`; at most `kMaxRecordedTextLayouts`, each once. A call while
/// recording starts afresh.
void startRecordingTextLayouts();
inline constexpr std::size_t kMaxRecordedTextLayouts = 1024;
/// Ends the recording and returns its record, in the order the layouts were first asked for.
/// Empty when nothing was recorded.
std::string stopRecordingTextLayouts();
/// The record of `layouts` (what `parseTextLayouts` reads back).
std::string formatTextLayouts(const std::vector<RecordedTextLayout>& layouts);
/// The layouts of `record`, in its order; lines that are not one are skipped.
std::vector<RecordedTextLayout> parseTextLayouts(std::string_view record);
/// Lays `layout` out into the shared cache, as the first text view to show it would.
void warmTextLayout(const RecordedTextLayout& layout);

}  // namespace platform::ui::decl
