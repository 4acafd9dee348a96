// Fonts through fontconfig and text layout through Pango.
//
// Metrics never depend on the device: layouts are measured and drawn with hinting and metric
// hinting off and sizes in absolute units (1 unit = 1 point), so a layout measured once draws
// identically at any canvas scale.
//
// The text box: size() is the logical extent of the laid-out lines; when drawn, the box's top-left
// corner sits at the given origin. The alignment places lines relative to each other (a centred
// short line sits in the middle of the widest line), and the caller places the box.
#include <Platform/UI/UILog.h>
#include <Platform/UI/Graphics/Text.h>

#include <Platform/Core/Log.h>
#include <Platform/UI/Graphics/FontWarmUp.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Graphics/TextDrawing.h>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace platform::ui {
namespace {

constexpr const char* kRoundedFamily = "Quicksand";
constexpr const char* kPlainFamily = "DejaVu Sans";
// Tried, in order, for characters the chosen face lacks (CJK first, then everything else).
constexpr const char* kFallbackFamilies = "WenQuanYi Micro Hei,DejaVu Sans";

PangoWeight toPango(FontWeight w) {
  switch (w) {
    case FontWeight::UltraLight:
      return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::Thin:
      return PANGO_WEIGHT_THIN;
    case FontWeight::Light:
      return PANGO_WEIGHT_LIGHT;
    case FontWeight::Regular:
      return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium:
      return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold:
      return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold:
      return PANGO_WEIGHT_BOLD;
    case FontWeight::Heavy:
      return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::Black:
      return PANGO_WEIGHT_HEAVY;
  }
  return PANGO_WEIGHT_NORMAL;
}

// A face as Pango should ask for it.
struct ResolvedFace {
  std::string family;
  std::optional<PangoWeight> weight;  // set when the name picked one face (a PostScript name)
  std::optional<bool> italic;
};

struct FaceInfo {
  std::string family;
  int fcWeight = FC_WEIGHT_REGULAR;
  int fcSlant = FC_SLANT_ROMAN;
};

// The first installed face whose `object` (family or PostScript name) equals `value`.
std::optional<FaceInfo> findFace(const char* object, const std::string& value) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::optional<FaceInfo> out;
  if (set != nullptr && set->nfont > 0) {
    FaceInfo info;
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
      info.family = reinterpret_cast<const char*>(family);
    FcPatternGetInteger(set->fonts[0], FC_WEIGHT, 0, &info.fcWeight);
    FcPatternGetInteger(set->fonts[0], FC_SLANT, 0, &info.fcSlant);
    if (!info.family.empty()) out = info;
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return out;
}

std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}

// Faces the app names that stand for the rounded system font at a weight; guarded by cacheMutex().
std::map<std::string, FontWeight, std::less<>>& faceAliases() {
  static std::map<std::string, FontWeight, std::less<>> aliases;
  return aliases;
}

std::optional<FontWeight> aliasWeight(const std::string& name) {
  std::lock_guard lock(cacheMutex());
  const auto& aliases = faceAliases();
  if (const auto it = aliases.find(name); it != aliases.end()) return it->second;
  return std::nullopt;
}

ResolvedFace resolveFace(const Font& font) {
  FontRegistry::registerAppFonts();
  if (font.family.empty()) return {font.rounded ? FontRegistry::systemRoundedFamily() : kPlainFamily, {}, {}};
  if (const auto weight = aliasWeight(font.family))
    return {FontRegistry::systemRoundedFamily(), toPango(*weight), false};
  static std::map<std::string, ResolvedFace> cache;
  {
    std::lock_guard lock(cacheMutex());
    if (auto it = cache.find(font.family); it != cache.end()) return it->second;
  }
  ResolvedFace face;
  if (findFace(FC_FAMILY, font.family)) {
    face.family = font.family;
  } else if (auto ps = findFace(FC_POSTSCRIPT_NAME, font.family)) {
    face.family = ps->family;
    face.weight = static_cast<PangoWeight>(FcWeightToOpenType(ps->fcWeight));
    face.italic = ps->fcSlant != FC_SLANT_ROMAN;
  } else {
    face.family = FontRegistry::systemRoundedFamily();
  }
  std::lock_guard lock(cacheMutex());
  cache.emplace(font.family, face);
  return face;
}

PangoFontDescription* pangoDescription(const Font& font, double factor) {
  const ResolvedFace face = resolveFace(font);
  PangoFontDescription* d = pango_font_description_new();
  const std::string families = face.family + "," + kFallbackFamilies;
  pango_font_description_set_family(d, families.c_str());
  pango_font_description_set_weight(d, face.weight.value_or(toPango(font.weight)));
  pango_font_description_set_style(d, face.italic.value_or(font.italic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  const double size = std::max(0.5, std::isfinite(font.size) ? font.size * factor : 17.0);
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  return d;
}

guint16 to16(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

void applyFontOptions(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Whole-pixel glyph positions would make widths depend on the scale they were measured at.
  pango_context_set_round_glyph_positions(context, FALSE);
}

// The calling thread's record of the fonts its text uses, while one is being made.
struct FontUseRecord {
  std::vector<FontUse> uses;
  std::set<std::string> lines;  // each use's line, for keeping it once
};
thread_local std::unique_ptr<FontUseRecord> recordedFontUses;
// The context the layout being configured on this thread will draw on; null while measuring.
thread_local cairo_t* configuringDrawOn = nullptr;

std::string fontUseLine(const FontUse& use) {
  std::string line;
  switch (use.target) {
    case FontUse::Target::Measuring:
      line = "m";
      break;
    case FontUse::Target::Image:
      line = "i";
      break;
    case FontUse::Target::Recording:
      line = "r";
      break;
  }
  line += '\t';
  if (use.target != FontUse::Target::Measuring) {
    for (const double v : {use.xx, use.yx, use.xy, use.yy}) {
      char number[32];
      const auto end = std::to_chars(number, number + sizeof number, v).ptr;
      line.append(number, end);
      line += ' ';
    }
    line.back() = '\t';
  }
  return line + use.description;
}

void noteFontUse(const PangoFontDescription* description) {
  FontUseRecord* record = recordedFontUses.get();
  if (record == nullptr || record->uses.size() >= kMaxRecordedFontUses) return;
  FontUse use;
  if (configuringDrawOn != nullptr) {
    switch (cairo_surface_get_type(cairo_get_target(configuringDrawOn))) {
      case CAIRO_SURFACE_TYPE_IMAGE:
        use.target = FontUse::Target::Image;
        break;
      case CAIRO_SURFACE_TYPE_RECORDING:
        use.target = FontUse::Target::Recording;
        break;
      default:
        return;  // a kind of surface a warm-up cannot stand in for
    }
    cairo_matrix_t m;
    cairo_get_matrix(configuringDrawOn, &m);
    use.xx = m.xx;
    use.yx = m.yx;
    use.xy = m.xy;
    use.yy = m.yy;
  }
  char* text = pango_font_description_to_string(description);
  use.description = text;
  g_free(text);
  if (record->lines.insert(fontUseLine(use)).second) record->uses.push_back(std::move(use));
}

struct GObjectDeleter {
  void operator()(gpointer p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

}  // namespace

void FontRegistry::registerAppFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    const std::filesystem::path dir = Bundle::main().resourcePath() / "fonts";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    if (!FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(dir.c_str())))
      uiLog().warning("could not register the app's fonts folder; named faces fall back");
  });
}

void FontRegistry::registerFaceAlias(const std::string& name, FontWeight weight) {
  registerAppFonts();
  if (name.empty() || findFace(FC_FAMILY, name) || findFace(FC_POSTSCRIPT_NAME, name)) return;
  std::lock_guard lock(cacheMutex());
  faceAliases().insert_or_assign(name, weight);
}

bool FontRegistry::isAlias(const std::string& name) { return aliasWeight(name).has_value(); }

bool FontRegistry::isAvailable(const std::string& family) {
  registerAppFonts();
  if (family.empty()) return false;
  if (isAlias(family)) return true;
  // The set of fonts is fixed once the app's are registered, and screens ask for their faces
  // every time they are rebuilt: a font list query for each would cost more than the rebuild.
  static std::map<std::string, bool, std::less<>> known;
  {
    std::lock_guard lock(cacheMutex());
    if (const auto it = known.find(family); it != known.end()) return it->second;
  }
  const bool available = findFace(FC_FAMILY, family).has_value() || findFace(FC_POSTSCRIPT_NAME, family).has_value();
  std::lock_guard lock(cacheMutex());
  known.emplace(family, available);
  return available;
}

std::string FontRegistry::systemRoundedFamily() {
  static const std::string family = [] {
    registerAppFonts();
    return findFace(FC_FAMILY, kRoundedFamily) ? std::string(kRoundedFamily) : std::string(kPlainFamily);
  }();
  return family;
}

struct TextLayout::Impl {
  struct Span {
    unsigned start = 0, end = 0;  // bytes of `text`
    TextRun run;                  // its text left empty
  };

  TextStyle style;
  std::string text;
  std::vector<Span> spans;
  double maxWidth = kUnbounded;
  double maxHeight = kUnbounded;

  // Settled by layOut().
  double factor = 1;
  int pangoWidth = -1;   // Pango units, -1 for none
  int visibleLines = 0;  // 0: all
  // The text actually laid out when lines are cut with an ellipsis: up to the end of the
  // paragraph holding the last visible line, ellipsized by Pango at `pangoHeight`.
  std::string shown;
  std::vector<Span> shownSpans;
  int pangoHeight = 0;
  bool ellipsize = false;
  bool truncated = false;
  bool clipToBox = false;  // lines cut without an ellipsis
  int lines = 0;
  Size size;
  Point boxOffset;  // the logical box's top-left corner within Pango's layout

  // The Pango layout drawn last, kept for the next draw: made anew each time, Pango shapes the
  // text again on every frame, the largest part of drawing a label. Only a draw on the thread
  // that made this layout keeps one (Pango's font maps are per thread, and the layout is most
  // likely let go there too), and it serves a draw under the same linear transform and kind of
  // surface (what Pango's context takes from Cairo's; the translation it ignores); any other
  // draw, or one while another holds it, makes its own layout as before.
  std::thread::id owner = std::this_thread::get_id();
  struct Drawn {
    LayoutPtr layout;
    std::thread::id thread;
    double xx = 0, yx = 0, xy = 0, yy = 0;
    cairo_surface_type_t surface = CAIRO_SURFACE_TYPE_IMAGE;
    bool matches(cairo_t* cr) const {
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      return layout && thread == std::this_thread::get_id() && m.xx == xx && m.yx == yx && m.xy == xy && m.yy == yy &&
             cairo_surface_get_type(cairo_get_target(cr)) == surface;
    }
  };
  mutable std::mutex drawnMutex;
  mutable Drawn drawn;

  void configure(PangoLayout* layout, bool limited) const {
    const bool cut = limited && ellipsize;
    const std::string& t = cut ? shown : text;
    pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
    PangoFontDescription* base = pangoDescription(style.font, factor);
    noteFontUse(base);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    for (const Span& s : cut ? shownSpans : spans) {
      const auto add = [&](PangoAttribute* a) {
        a->start_index = s.start;
        a->end_index = s.end;
        pango_attr_list_insert(attrs, a);
      };
      if (s.run.font) {
        PangoFontDescription* d = pangoDescription(*s.run.font, factor);
        noteFontUse(d);
        add(pango_attr_font_desc_new(d));
        pango_font_description_free(d);
      }
      if (s.run.color) {
        const Color& c = *s.run.color;
        add(pango_attr_foreground_new(to16(c.red), to16(c.green), to16(c.blue)));
        add(pango_attr_foreground_alpha_new(std::max<guint16>(1, to16(c.alpha))));
      }
      if (s.run.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (s.run.strikethrough) add(pango_attr_strikethrough_new(TRUE));
      if (s.run.underlineColor) {
        const Color& c = *s.run.underlineColor;
        add(pango_attr_underline_color_new(to16(c.red), to16(c.green), to16(c.blue)));
        if (s.run.strikethrough) add(pango_attr_strikethrough_color_new(to16(c.red), to16(c.green), to16(c.blue)));
      }
      if (s.run.kerning != 0 && std::isfinite(s.run.kerning))
        add(pango_attr_letter_spacing_new(static_cast<int>(std::lround(s.run.kerning * factor * PANGO_SCALE))));
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    switch (style.alignment) {
      case TextAlignment::Leading:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
      case TextAlignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
      case TextAlignment::Trailing:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
      case TextAlignment::Justified:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
    }
    pango_layout_set_auto_dir(layout, FALSE);
    if (std::isfinite(style.lineSpacing) && style.lineSpacing > 0)
      pango_layout_set_spacing(layout, static_cast<int>(std::lround(style.lineSpacing * PANGO_SCALE)));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (limited) {
      pango_layout_set_width(layout, pangoWidth);
      if (cut) {
        // A positive height limits the whole layout (a negative one would count lines per
        // paragraph); only lines that fit are shown and the last one gets the ellipsis.
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, pangoHeight);
      }
    } else {
      pango_layout_set_width(layout, std::isfinite(maxWidth) ? widthUnits(maxWidth) : -1);
    }
  }

  static int widthUnits(double points) {
    return static_cast<int>(std::clamp(std::floor(points * PANGO_SCALE), 0.0, 1e9));
  }

  static LayoutPtr measuringLayout() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    applyFontOptions(context);
    LayoutPtr layout(pango_layout_new(context));
    g_object_unref(context);
    return layout;
  }

  int limitLines() const { return style.lineLimit > 0 ? style.lineLimit : 0; }

  // How many leading lines fit the height and the line limit (at least one); 0 when all do.
  static int fittingLines(PangoLayout* layout, int lineLimit, double maxHeight) {
    const int count = pango_layout_get_line_count(layout);
    int fit = lineLimit > 0 ? std::min(lineLimit, count) : count;
    if (std::isfinite(maxHeight)) {
      PangoLayoutIter* it = pango_layout_get_iter(layout);
      int index = 0;
      do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        if (index > 0 && (logical.y + logical.height) / double(PANGO_SCALE) > maxHeight + 0.01) break;
        ++index;
      } while (index < fit && pango_layout_iter_next_line(it));
      pango_layout_iter_free(it);
      fit = std::min(fit, std::max(1, index));
    }
    return fit >= count ? 0 : fit;
  }

  bool fits(PangoLayout* layout, double f) {
    factor = f;
    configure(layout, false);
    return fittingLines(layout, limitLines(), maxHeight) == 0;
  }

  // Whether the text fits at factor `f`, judged at the full size in a box 1/f as large. Unhinted
  // text scales linearly with its size (to a unit of rounding per glyph), so the answer is the
  // same as at `f` but comes from the fonts already loaded: every new size costs Pango a font
  // match of a millisecond or more, and a search at true sizes loads a dozen of them. Only the
  // line spacing does not scale with the font, so text with any keeps to true sizes.
  bool fitsAtFullSize(PangoLayout* layout, double f) {
    const double width = maxWidth, height = maxHeight;
    maxWidth = width / f;
    maxHeight = height / f;
    const bool fit = fits(layout, 1);
    maxWidth = width;
    maxHeight = height;
    return fit;
  }

  // The largest factor from `minimum` to 1 that fits, to within half a percent, each try made by
  // `tryFit`; nullopt when not even the minimum fits.
  template <typename TryFit>
  static std::optional<double> largestFittingFactor(double minimum, TryFit tryFit) {
    double lo = minimum, hi = 1;
    if (!tryFit(lo)) return std::nullopt;
    for (int i = 0; i < 10 && hi - lo > 0.005; ++i) {
      const double mid = (lo + hi) / 2;
      (tryFit(mid) ? lo : hi) = mid;
    }
    return lo;
  }

  void layOut() {
    if (text.empty()) return;
    LayoutPtr layout = measuringLayout();
    const double minimum = std::clamp(std::isfinite(style.minimumScaleFactor) ? style.minimumScaleFactor : 1.0, 0.01,
                                      1.0);
    if (!fits(layout.get(), 1) && minimum < 1) {
      const auto atTrueSize = [&](double f) { return fits(layout.get(), f); };
      std::optional<double> settled;
      if (!(std::isfinite(style.lineSpacing) && style.lineSpacing > 0)) {
        // The search at full size, its answer then checked once at its true size, so only a
        // factor that truly fits is kept (a rounding unit at the very edge of the box could tip
        // a try); the minimum, taken when nothing fits, is checked the same way. A check that
        // disagrees leaves the search to true sizes.
        const auto found = largestFittingFactor(minimum, [&](double f) { return fitsAtFullSize(layout.get(), f); });
        if (found ? atTrueSize(*found) : !atTrueSize(minimum)) settled = found.value_or(minimum);
      }
      // The largest factor that fits, to within half a percent; the minimum when none does.
      if (!settled) settled = largestFittingFactor(minimum, atTrueSize).value_or(minimum);
      factor = *settled;
    } else {
      factor = 1;
    }
    configure(layout.get(), false);

    const int fit = fittingLines(layout.get(), limitLines(), maxHeight);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Without a width, the natural width (plus a unit against rounding) lets Pango ellipsize.
    pangoWidth = std::isfinite(maxWidth) ? widthUnits(maxWidth) : logical.x + logical.width + 1;
    if (fit > 0) {
      truncated = true;
      visibleLines = fit;
      ellipsize = style.truncateTail;
      clipToBox = !style.truncateTail;
      if (ellipsize) prepareCut(layout.get(), fit);
    }
    configure(layout.get(), true);
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    lines = pango_layout_get_line_count(layout.get());
    double height = logical.height / double(PANGO_SCALE);
    if (clipToBox) {
      lines = visibleLines;
      height = (lineBottom(layout.get(), visibleLines - 1) - logical.y) / double(PANGO_SCALE);
    }
    if (ellipsize && pango_layout_is_ellipsized(layout.get())) truncated = true;
    size = {logical.width / double(PANGO_SCALE), height};
    boxOffset = {logical.x / double(PANGO_SCALE), logical.y / double(PANGO_SCALE)};
    if (truncated && ellipsize) placeEllipsizedLine(layout.get());
  }

  // The cut is made once, here, in the text itself: `shown` becomes the text the measured layout
  // shows, up to its ellipsis and with it. Left to Pango at every draw, the cut was made anew
  // under each surface's font metrics, and Pango's height limit, judged to an eighth of a unit,
  // could let a second line through at another scale (drawn over what lies below the frame).
  // Pango also gives the line it ellipsizes the layout's whole width, so centred or trailing
  // text drew that line against the leading edge; laid out as the text it shows, the line is
  // placed by the alignment like any other. The text keeps the size and box the cut gave it, and
  // is kept as Pango cut it when the text so laid out would not break into the same lines.
  void placeEllipsizedLine(PangoLayout* layout) {
    const int count = pango_layout_get_line_count(layout);
    if (count < 1) return;
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout, count - 1);
    int elidedFrom = -1;
    for (GSList* r = last->runs; r; r = r->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(r->data);
      if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
        elidedFrom = run->item->offset;
        break;
      }
    }
    if (elidedFrom < last->start_index || elidedFrom > static_cast<int>(shown.size())) return;
    const std::string cutShown = shown;
    const std::vector<Span> cutSpans = shownSpans;
    const auto end = static_cast<unsigned>(elidedFrom);
    shown = cutShown.substr(0, end) + "\u2026";
    shownSpans.clear();
    for (Span s : cutSpans) {
      if (s.start >= end) continue;
      // The ellipsis takes the look of the last character it follows, as Pango's does.
      s.end = s.end >= end ? static_cast<unsigned>(shown.size()) : s.end;
      shownSpans.push_back(std::move(s));
    }
    configure(layout, true);
    if (pango_layout_get_line_count(layout) != count || pango_layout_is_ellipsized(layout)) {
      shown = cutShown;
      shownSpans = cutSpans;
    }
  }

  static int lineBottom(PangoLayout* layout, int index) {
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    for (int i = 0; i < index; ++i) pango_layout_iter_next_line(it);
    PangoRectangle line;
    pango_layout_iter_get_line_extents(it, nullptr, &line);
    pango_layout_iter_free(it);
    return line.y + line.height;
  }

  // Keeps the text up to the end of the paragraph that holds line `fit` − 1 (the last one shown);
  // when that line ends its paragraph, an ellipsis is appended so the cut still shows.
  void prepareCut(PangoLayout* full, int fit) {
    PangoLayoutLine* last = pango_layout_get_line_readonly(full, fit - 1);
    const auto end = static_cast<std::size_t>(
        std::clamp(last->start_index + last->length, 0, static_cast<int>(text.size())));
    gint delimiter = 0, next = 0;
    pango_find_paragraph_boundary(text.data() + end, static_cast<gint>(text.size() - end), &delimiter, &next);
    const bool atParagraphEnd = delimiter == 0;
    shown = text.substr(0, end + static_cast<std::size_t>(delimiter));
    if (atParagraphEnd) shown += "\u2026";
    shownSpans.clear();
    for (Span s : spans) {
      if (s.start >= end + static_cast<std::size_t>(delimiter)) continue;
      if (atParagraphEnd && s.end == end)
        s.end = static_cast<unsigned>(shown.size());
      else
        s.end = std::min<unsigned>(s.end, static_cast<unsigned>(shown.size()));
      shownSpans.push_back(std::move(s));
    }
    pangoHeight = lineBottom(full, fit - 1) + PANGO_SCALE / 8;
  }

  // Whether the fill is drawn from the glyphs' outlines rather than through Cairo's glyph cache.
  // The cache puts each glyph's origin on a whole device pixel, up to half a pixel from where its
  // advance puts it: at a size of a few pixels that is a tenth of a digit's advance, and a number
  // such as "442" reads as "4 42". Outlines keep every glyph at the font's own advances. Larger
  // text keeps the cache (faster, and the error is lost in the glyph's width), as does text
  // whose runs carry colours of their own, which one fill cannot give.
  bool fillsGlyphOutlines(cairo_t* cr) const {
    constexpr double kLargestSnappedPixels = 10;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    if (!(style.font.size * factor * scale < kLargestSnappedPixels)) return false;
    for (const Span& span : spans)
      if (span.run.color || span.run.underlineColor || span.run.font) return false;
    return true;
  }

  double widestStroke() const {
    double w = style.outlineColor ? std::max(0.0, style.outlineWidth) : 0.0;
    for (const Span& s : spans)
      if (s.run.strokeColor) w = std::max(w, s.run.strokeWidth);
    return std::isfinite(w) ? w : 0.0;
  }
};

TextLayout::TextLayout(std::string text, TextStyle style, double maxWidth, double maxHeight)
    : TextLayout(std::vector<TextRun>{TextRun{.text = std::move(text)}}, std::move(style), maxWidth, maxHeight) {}

TextLayout::TextLayout(std::vector<TextRun> runs, TextStyle style, double maxWidth, double maxHeight)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.style = std::move(style);
  d.maxWidth = std::isnan(maxWidth) ? kUnbounded : std::max(0.0, maxWidth);
  d.maxHeight = std::isnan(maxHeight) ? kUnbounded : std::max(0.0, maxHeight);
  for (TextRun& run : runs) {
    // Pango needs valid UTF-8; invalid bytes become replacement characters rather than failing.
    gchar* valid = g_utf8_make_valid(run.text.data(), static_cast<gssize>(run.text.size()));
    Impl::Span span;
    span.start = static_cast<unsigned>(d.text.size());
    d.text += valid;
    g_free(valid);
    span.end = static_cast<unsigned>(d.text.size());
    run.text.clear();
    span.run = std::move(run);
    if (span.end > span.start) d.spans.push_back(std::move(span));
  }
  d.layOut();
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Size TextLayout::size() const { return impl_->size; }
int TextLayout::lineCount() const { return impl_->lines; }
double TextLayout::appliedScale() const { return impl_->factor; }
bool TextLayout::isTruncated() const { return impl_->truncated; }
const TextStyle& TextLayout::style() const { return impl_->style; }

Rect TextLayout::usedRect() const {
  return {impl_->boxOffset.x, impl_->boxOffset.y, impl_->size.width, impl_->size.height};
}

std::optional<std::size_t> TextLayout::characterIndexAtPoint(Point p) const {
  const Impl& d = *impl_;
  if (d.text.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  LayoutPtr layout = Impl::measuringLayout();
  d.configure(layout.get(), true);
  const auto units = [](double v) {
    return static_cast<int>(std::clamp(std::lround(v * PANGO_SCALE), -(1L << 30), 1L << 30));
  };
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout.get(), units(p.x), units(p.y), &index, &trailing);
  const std::string& t = d.ellipsize ? d.shown : d.text;
  index = std::clamp(index, 0, static_cast<int>(t.size()));
  return static_cast<std::size_t>(g_utf8_pointer_to_offset(t.data(), t.data() + index));
}

Rect TextLayout::caretRect(std::size_t byteIndex) const {
  const Impl& d = *impl_;
  if (d.text.empty()) {
    const double line = d.style.font.size * 1.2;
    return {0, 0, 0, line};
  }
  LayoutPtr layout = Impl::measuringLayout();
  d.configure(layout.get(), true);
  const std::string& t = d.ellipsize ? d.shown : d.text;
  const int index = static_cast<int>(std::min(byteIndex, t.size()));
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout.get(), index, &strong, nullptr);
  return {strong.x / double(PANGO_SCALE) - d.boxOffset.x, strong.y / double(PANGO_SCALE) - d.boxOffset.y, 0,
          strong.height / double(PANGO_SCALE)};
}

void startRecordingFontUses() { recordedFontUses = std::make_unique<FontUseRecord>(); }

std::string stopRecordingFontUses() {
  const auto record = std::move(recordedFontUses);
  return record ? formatFontUses(record->uses) : std::string();
}

std::string formatFontUses(const std::vector<FontUse>& uses) {
  std::string out;
  for (const FontUse& use : uses) out += fontUseLine(use) + '\n';
  return out;
}

std::vector<FontUse> parseFontUses(std::string_view record) {
  // A transform far outside what a screen uses, or one that flattens text, reads as damage.
  constexpr double kLargestScale = 1000;
  constexpr std::size_t kLongestDescription = 1000;
  std::vector<FontUse> uses;
  while (!record.empty()) {
    const auto end = std::min(record.find('\n'), record.size());
    std::string_view line = record.substr(0, end);
    record.remove_prefix(std::min(end + 1, record.size()));
    if (line.size() < 3 || line[1] != '\t') continue;
    FontUse use;
    switch (line[0]) {
      case 'm':
        use.target = FontUse::Target::Measuring;
        break;
      case 'i':
        use.target = FontUse::Target::Image;
        break;
      case 'r':
        use.target = FontUse::Target::Recording;
        break;
      default:
        continue;
    }
    line.remove_prefix(2);
    if (use.target != FontUse::Target::Measuring) {
      const auto tab = line.find('\t');
      if (tab == std::string_view::npos) continue;
      const std::string_view numbers = line.substr(0, tab);
      line.remove_prefix(tab + 1);
      const char* at = numbers.data();
      const char* const last = numbers.data() + numbers.size();
      bool read = true;
      for (double* v : {&use.xx, &use.yx, &use.xy, &use.yy}) {
        while (at < last && *at == ' ') ++at;
        const auto [next, error] = std::from_chars(at, last, *v);
        if (error != std::errc() || !std::isfinite(*v) || std::abs(*v) > kLargestScale) read = false;
        at = next;
        if (!read) break;
      }
      if (!read || at != last || use.xx * use.yy - use.yx * use.xy == 0) continue;
    }
    if (line.empty() || line.size() > kLongestDescription ||
        std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
        !g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr))
      continue;
    use.description = std::string(line);
    uses.push_back(std::move(use));
  }
  return uses;
}

void warmFontUse(const FontUse& use) {
  if (use.description.empty()) return;
  // The app's faces first: a font matched before they are registered would stay matched without them.
  FontRegistry::registerAppFonts();
  // Letters and a digit: enough to match the face and load it, as the first text in it would.
  constexpr const char* kSample = "Ag0";
  PangoFontDescription* description = pango_font_description_from_string(use.description.c_str());
  if (use.target == FontUse::Target::Measuring) {
    LayoutPtr layout = TextLayout::Impl::measuringLayout();
    pango_layout_set_font_description(layout.get(), description);
    pango_layout_set_text(layout.get(), kSample, -1);
    pango_layout_get_line_count(layout.get());
  } else {
    cairo_surface_t* surface = use.target == FontUse::Target::Image
                                   ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)
                                   : cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    const cairo_matrix_t m{use.xx, use.yx, use.xy, use.yy, 0, 0};
    if (cairo_matrix_t check = m; cairo_matrix_invert(&check) == CAIRO_STATUS_SUCCESS) {
      cairo_set_matrix(cr, &m);
      LayoutPtr layout(pango_cairo_create_layout(cr));
      applyFontOptions(pango_layout_get_context(layout.get()));
      pango_layout_context_changed(layout.get());
      pango_layout_set_font_description(layout.get(), description);
      pango_layout_set_text(layout.get(), kSample, -1);
      pango_cairo_show_layout(cr, layout.get());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  pango_font_description_free(description);
}

namespace detail {

Rect textInkBounds(const TextLayout& layout, Point origin) {
  const TextLayout::Impl& d = layout.impl();
  const double pad = d.widestStroke() + std::max(2.0, d.style.font.size * d.factor * 0.3);
  return {origin.x - pad, origin.y - pad, d.size.width + 2 * pad, d.size.height + 2 * pad};
}

void renderTextLayout(const TextLayout& layout, cairo_t* cr, Point origin) {
  const TextLayout::Impl& d = layout.impl();
  if (d.text.empty()) return;
  std::unique_lock kept(d.drawnMutex, std::try_to_lock);
  const bool reuse = kept.owns_lock() && d.drawn.matches(cr);
  LayoutPtr made;
  if (!reuse) {
    made.reset(pango_cairo_create_layout(cr));
    applyFontOptions(pango_layout_get_context(made.get()));
    pango_layout_context_changed(made.get());
    configuringDrawOn = cr;
    d.configure(made.get(), true);
    configuringDrawOn = nullptr;
  }
  PangoLayout* const drawn = reuse ? d.drawn.layout.get() : made.get();
  const auto keep = [&] {
    if (!kept.owns_lock() || reuse || d.owner != std::this_thread::get_id()) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    d.drawn = {std::move(made),
               std::this_thread::get_id(),
               m.xx,
               m.yx,
               m.xy,
               m.yy,
               cairo_surface_get_type(cairo_get_target(cr))};
  };

  cairo_save(cr);
  if (d.clipToBox) {
    cairo_new_path(cr);
    cairo_rectangle(cr, origin.x, origin.y, d.size.width, d.size.height);
    cairo_clip(cr);
  }
  const double x0 = origin.x - d.boxOffset.x, y0 = origin.y - d.boxOffset.y;

  // Outlines go under the fill, so the stroke shows only outside the glyphs.
  if (d.style.outlineColor && d.style.outlineWidth > 0) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    pango_cairo_layout_path(cr, drawn);
    const Color& c = *d.style.outlineColor;
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_set_line_width(cr, 2 * d.style.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  for (const TextLayout::Impl::Span& span : d.spans) {
    if (!span.run.strokeColor || !(span.run.strokeWidth > 0)) continue;
    cairo_new_path(cr);
    PangoLayoutIter* it = pango_layout_get_iter(drawn);
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
      if (run == nullptr) continue;
      const int offset = run->item->offset;
      if (offset < static_cast<int>(span.start) || offset >= static_cast<int>(span.end)) continue;
      PangoRectangle logical;
      pango_layout_iter_get_run_extents(it, nullptr, &logical);
      const double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
      cairo_move_to(cr, x0 + logical.x / double(PANGO_SCALE), y0 + baseline);
      pango_cairo_glyph_string_path(cr, run->item->analysis.font, run->glyphs);
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    const Color& c = *span.run.strokeColor;
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_set_line_width(cr, 2 * span.run.strokeWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }

  const Color& c = d.style.color;
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  if (d.fillsGlyphOutlines(cr)) {
    pango_cairo_layout_path(cr, drawn);
    cairo_fill(cr);
  } else {
    pango_cairo_show_layout(cr, drawn);
  }
  cairo_restore(cr);
  keep();
}

}  // namespace detail
}  // namespace platform::ui
