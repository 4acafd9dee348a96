#pragma once
// The system symbols the app names ("checkmark", "xmark.circle.fill", "chevron.left" …) as small
// vector drawings in a 24 × 24 box: outline symbols are stroked, ".fill" symbols filled (their
// inner marks cut out with the even-odd rule). A symbol drawn at a font size N fills an N × N
// rectangle; heavier weights stroke thicker. Unknown names have no drawing (callers draw nothing).
// Plain values and free functions; any thread.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Path.h>
#include <Platform/UI/Graphics/Text.h>

#include <optional>
#include <string_view>
#include <vector>

namespace platform::ui {

class Canvas;

/// One part of a symbol: a filled or stroked path in the 24 × 24 box. Strokes use round caps and
/// joins; `strokeWidth` is the width at the regular weight.
struct SymbolShape {
  Path path;
  bool filled = false;
  double strokeWidth = 0;
  bool evenOdd = false;  // for fills with cut-out marks
};

inline constexpr double kSystemSymbolBox = 24;

/// The parts of a symbol in drawing order; nullopt for a name without a drawing.
std::optional<std::vector<SymbolShape>> systemSymbolShapes(std::string_view name);
/// All of a symbol's outlines in one path (bounds, hit areas); nullopt for an unknown name.
std::optional<Path> systemSymbolPath(std::string_view name);
/// Every name with a drawing, sorted.
std::vector<std::string_view> systemSymbolNames();
/// How much thicker than regular a weight strokes (regular 1, bold 1.4 …).
double systemSymbolWeightFactor(FontWeight weight);

/// Draws the symbol fitted (aspect kept, centred) into `rect` in `color`; nothing for an unknown name.
void drawSystemSymbol(Canvas& canvas, std::string_view name, const Rect& rect, const Color& color,
                      FontWeight weight = FontWeight::Regular);

}  // namespace platform::ui
