#pragma once
// Attributed text as a view: runs of text, each with its own colour or font where it sets one. A
// run without a font or colour of its own takes the environment's (`.font`, `.foregroundColor`
// …), as plain `Text` does, so only the runs that set them stand out. Wraps, aligns, limits lines
// and shrinks like plain `Text`; the view's text (for lookups) is the runs joined.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Text.h>

#include <string>
#include <vector>

namespace platform::ui::decl {

AnyView Text(std::vector<TextRun> runs);
/// One run of text with a single line under it, in the environment's font and colour.
AnyView UnderlinedText(std::string text);

}  // namespace platform::ui::decl
