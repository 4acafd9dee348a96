#pragma once
// Fonts and laid-out text. Faces the app names are looked up among the fonts registered from the
// app package (`Resources/fonts`); a missing face falls back to the rounded system font, and text
// the face cannot show (CJK, say) falls back to an installed font that can. Pango lays text out;
// it stays out of this header. A TextLayout is immutable once built; any thread.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

struct Font {
  std::string family;  // empty: the system font
  double size = 17;
  FontWeight weight = FontWeight::Regular;
  bool italic = false;
  bool rounded = true;  // for the system font: the rounded design
  friend bool operator==(const Font&, const Font&) = default;

  static Font system(double size, FontWeight weight = FontWeight::Regular, bool rounded = true) {
    return Font{{}, size, weight, false, rounded};
  }
  static Font named(std::string family, double size, FontWeight weight = FontWeight::Regular) {
    return Font{std::move(family), size, weight, false, false};
  }
};

/// Registers every font file in the app package's fonts folder (and the fallbacks) once per process;
/// `isAvailable` tells whether a named face resolves to itself rather than to the fallback.
/// Static functions, callable from any thread.
class FontRegistry {
 public:
  static void registerAppFonts();
  static bool isAvailable(const std::string& family);
  /// Makes `name`, a face the app names that this machine lacks, the rounded system font at
  /// `weight`: a screen that names it by family or PostScript name (a server-sent page, say)
  /// then gets the rounded face instead of a default. An installed face of that name wins.
  static void registerFaceAlias(const std::string& name, FontWeight weight);
  /// Whether `name` resolves only through `registerFaceAlias`.
  static bool isAlias(const std::string& name);
  /// The family the rounded system font resolves to.
  static std::string systemRoundedFamily();
};

enum class TextAlignment { Leading, Center, Trailing, Justified };

/// One run of attributed text.
struct TextRun {
  std::string text{};                     // UTF-8
  std::optional<Font> font{};             // the paragraph font when absent
  std::optional<Color> color{};           // the paragraph colour when absent
  std::optional<Color> strokeColor{};     // outlined text
  double strokeWidth = 0;                 // in points
  double kerning = 0;                     // extra space between characters, in points
  bool underline = false;                 // a single line under the run
  bool strikethrough = false;             // a single line through the run
  std::optional<Color> underlineColor{};  // the run's text colour when absent
};

struct TextStyle {
  Font font = Font::system(17);
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::Leading;
  int lineLimit = 0;              // 0: no limit
  double minimumScaleFactor = 1;  // < 1: shrink to fit the width (and the line limit) down to this
  double lineSpacing = 0;         // extra space between lines, in points
  bool truncateTail = true;       // an ellipsis when the text still does not fit
  std::optional<Color> outlineColor;
  double outlineWidth = 0;
};

class TextLayout {
 public:
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

  TextLayout(std::string text, TextStyle style, double maxWidth = kUnbounded, double maxHeight = kUnbounded);
  TextLayout(std::vector<TextRun> runs, TextStyle style, double maxWidth = kUnbounded, double maxHeight = kUnbounded);
  ~TextLayout();
  TextLayout(TextLayout&&) noexcept;
  TextLayout& operator=(TextLayout&&) noexcept;

  /// The size the text takes, in points (at most maxWidth wide).
  Size size() const;
  int lineCount() const;
  /// The factor applied to fit (1 unless shrunk by minimumScaleFactor).
  double appliedScale() const;
  bool isTruncated() const;
  const TextStyle& style() const;
  /// The rectangle the laid-out text uses within its container (the maxWidth-wide box the lines
  /// are aligned in, origin at the top left): offset for centred or trailing lines.
  Rect usedRect() const;
  /// The index (in characters, not bytes) of the character under `p`, a point in the container's
  /// space; a point beside the text gives the nearest character of the nearest line, as the
  /// phone's lookup does. nullopt for empty text.
  std::optional<std::size_t> characterIndexAtPoint(Point p) const;
  /// The caret before byte `byteIndex` of the text (clamped to its end): a zero-width rectangle
  /// one line high, relative to the point the layout is drawn at. Text editors place their caret
  /// and scroll their lines with it.
  Rect caretRect(std::size_t byteIndex) const;

  /// For the canvas: the Pango layout description to render (opaque).
  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
