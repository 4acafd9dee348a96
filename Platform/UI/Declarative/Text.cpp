// Text and image views.
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/AttributedText.h>

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/TextLayoutWarmUp.h>
#include <Platform/UI/Graphics/SystemSymbol.h>
#include <Platform/UI/Graphics/Text.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocaleText.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace platform::ui::decl {

namespace {

TextStyle styleFor(const EnvironmentValues& env) {
  TextStyle s;
  s.font = resolvedFont(env);
  s.color = resolvedForeground(env);
  s.alignment = env.get<MultilineTextAlignmentKey>();
  s.lineLimit = env.get<LineLimitKey>();
  s.minimumScaleFactor = env.get<MinimumScaleFactorKey>();
  return s;
}

std::string applyCase(std::string text, std::optional<TextCase> c) {
  if (!c) return text;
  // Upper case follows the device language's rules, so "é" becomes "É" and "ß" "SS".
  if (*c == TextCase::Uppercase) return upperCased(text, DeviceProfile::current().languageCode);
  // ASCII letters change case; other characters stay as they are.
  for (char& ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x80) ch = static_cast<char>(std::tolower(u));
  }
  return text;
}

template <typename T>
void appendBytes(std::string& key, const T& v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void appendColor(std::string& key, const Color& c) {
  appendBytes(key, c.red);
  appendBytes(key, c.green);
  appendBytes(key, c.blue);
  appendBytes(key, c.alpha);
}

// The record of the layouts asked for while one is being made: each once, in order.
struct LayoutRecord {
  std::vector<nlohmann::json> lines;
  std::unordered_set<std::string> keys;
};
std::unique_ptr<LayoutRecord>& layoutRecord() {
  static std::unique_ptr<LayoutRecord> record;
  return record;
}

nlohmann::json recordColorJSON(const Color& c) { return nlohmann::json::array({c.red, c.green, c.blue, c.alpha}); }
// An unbounded side has no JSON number.
nlohmann::json recordSideJSON(double side) {
  return std::isfinite(side) ? nlohmann::json(side) : nlohmann::json(nullptr);
}

nlohmann::json layoutJSON(const std::string& text, const TextStyle& style, double width, double height) {
  return {{"text", text},
          {"family", style.font.family},
          {"size", style.font.size},
          {"weight", static_cast<int>(style.font.weight)},
          {"italic", style.font.italic},
          {"rounded", style.font.rounded},
          {"color", recordColorJSON(style.color)},
          {"alignment", static_cast<int>(style.alignment)},
          {"lineLimit", style.lineLimit},
          {"minimumScaleFactor", style.minimumScaleFactor},
          {"lineSpacing", style.lineSpacing},
          {"truncateTail", style.truncateTail},
          {"outlineColor", style.outlineColor ? recordColorJSON(*style.outlineColor) : nlohmann::json(nullptr)},
          {"outlineWidth", style.outlineWidth},
          {"width", recordSideJSON(width)},
          {"height", recordSideJSON(height)}};
}

// A field of a recorded layout, or nullopt when it is missing or not what it must be.
std::optional<double> recordNumber(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  return std::isfinite(v) && std::abs(v) < 1e6 ? std::optional<double>(v) : std::nullopt;
}
std::optional<bool> recordFlag(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  return it != j.end() && it->is_boolean() ? std::optional<bool>(it->get<bool>()) : std::nullopt;
}
std::optional<int> recordEnum(const nlohmann::json& j, const char* name, int last) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<std::int64_t>();
  return v >= 0 && v <= last ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
}
std::optional<Color> recordColor(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) return std::nullopt;
  double c[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) return std::nullopt;
    c[i] = j[i].get<double>();
    if (!std::isfinite(c[i])) return std::nullopt;
  }
  return Color{c[0], c[1], c[2], c[3]};
}
std::optional<double> recordSide(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  if (it != j.end() && it->is_null()) return TextLayout::kUnbounded;
  const auto v = recordNumber(j, name);
  return v && *v >= 0 ? v : std::nullopt;
}

std::optional<RecordedTextLayout> recordedLayout(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto text = j.find("text");
  const auto family = j.find("family");
  const auto color = j.find("color");
  const auto outline = j.find("outlineColor");
  if (text == j.end() || !text->is_string() || family == j.end() || !family->is_string() || color == j.end() ||
      outline == j.end())
    return std::nullopt;
  const auto size = recordNumber(j, "size");
  const auto weight = recordEnum(j, "weight", static_cast<int>(FontWeight::Black));
  const auto italic = recordFlag(j, "italic");
  const auto rounded = recordFlag(j, "rounded");
  const auto colour = recordColor(*color);
  const auto alignment = recordEnum(j, "alignment", static_cast<int>(TextAlignment::Justified));
  const auto lineLimit = recordNumber(j, "lineLimit");
  const auto minimumScale = recordNumber(j, "minimumScaleFactor");
  const auto lineSpacing = recordNumber(j, "lineSpacing");
  const auto truncateTail = recordFlag(j, "truncateTail");
  const auto outlineColor = outline->is_null() ? std::optional<Color>() : recordColor(*outline);
  const auto outlineWidth = recordNumber(j, "outlineWidth");
  const auto width = recordSide(j, "width");
  const auto height = recordSide(j, "height");
  if (!size || !weight || !italic || !rounded || !colour || !alignment || !lineLimit ||
      *lineLimit != std::floor(*lineLimit) || !minimumScale || !lineSpacing || !truncateTail ||
      (!outline->is_null() && !outlineColor) || !outlineWidth || !width || !height)
    return std::nullopt;
  RecordedTextLayout layout;
  layout.text = text->get<std::string>();
  layout.style.font = Font{family->get<std::string>(), *size, static_cast<FontWeight>(*weight), *italic, *rounded};
  layout.style.color = *colour;
  layout.style.alignment = static_cast<TextAlignment>(*alignment);
  layout.style.lineLimit = static_cast<int>(*lineLimit);
  layout.style.minimumScaleFactor = *minimumScale;
  layout.style.lineSpacing = *lineSpacing;
  layout.style.truncateTail = *truncateTail;
  layout.style.outlineColor = outlineColor;
  layout.style.outlineWidth = *outlineWidth;
  layout.width = *width;
  layout.height = *height;
  return layout;
}

/// Layouts shared by every text view: one string in one style at one size is shaped once. A
/// screen rebuilt after a change mostly shows strings it showed before (often in other nodes:
/// a list whose labels shift by one), and shaping is most of the cost of text. Least recently
/// used layouts go first. Lives on the main run loop.
class SharedLayouts {
 public:
  static SharedLayouts& main() {
    static SharedLayouts cache;
    return cache;
  }

  /// What `get` keys a string in a style by, before the size it is laid out in.
  static std::string styledKey(const std::string& text, const TextStyle& style) {
    std::string key = text;
    key.push_back('\0');
    key += style.font.family;
    key.push_back('\0');
    appendBytes(key, style.font.size);
    appendBytes(key, style.font.weight);
    appendBytes(key, style.font.italic);
    appendBytes(key, style.font.rounded);
    appendColor(key, style.color);
    appendBytes(key, style.alignment);
    appendBytes(key, style.lineLimit);
    appendBytes(key, style.minimumScaleFactor);
    appendBytes(key, style.lineSpacing);
    appendBytes(key, style.truncateTail);
    appendBytes(key, style.outlineColor.has_value());
    appendColor(key, style.outlineColor.value_or(Color{}));
    appendBytes(key, style.outlineWidth);
    return key;
  }

  /// `styled` is `styledKey(text, style)`. A layout already made is found without allocating.
  std::shared_ptr<TextLayout> get(const std::string& styled, const std::string& text, const TextStyle& style,
                                  double width, double height) {
    scratch_.assign(styled);
    appendBytes(scratch_, width);
    appendBytes(scratch_, height);
    if (auto& record = layoutRecord();
        record && record->lines.size() < kMaxRecordedTextLayouts && record->keys.insert(scratch_).second)
      record->lines.push_back(layoutJSON(text, style, width, height));
    if (auto it = index_.find(std::string_view(scratch_)); it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    auto layout = std::make_shared<TextLayout>(text, style, width, height);
    order_.emplace_front(scratch_, layout);
    index_.emplace(scratch_, order_.begin());
    if (order_.size() > kCapacity) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return layout;
  }

 private:
  static constexpr std::size_t kCapacity = 2048;
  using Entry = std::pair<std::string, std::shared_ptr<TextLayout>>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  std::list<Entry> order_;
  std::unordered_map<std::string, std::list<Entry>::iterator, KeyHash, std::equal_to<>> index_;
  std::string scratch_;  // the key looked up last
};

struct TextData : NodeData {
  std::string shown;
  TextStyle style;
  std::vector<TextRun> runs;  // attributed text; empty for plain text
  std::string styledKey;      // the shared layouts' key of `shown` in `style`, made when first asked for
  struct Entry {
    double width, height;
    std::shared_ptr<TextLayout> layout;
  };
  std::vector<Entry> layouts;

  /// The text laid out in a frame of `size`; when that layout no longer fills the frame, the
  /// wrapped one the frame was measured from, so the text is drawn with the lines it was sized by. Laid
  /// out again in a box as wide as its widest line, a wrapped text can break its lines earlier
  /// (the space at a break counts against the narrower box), and its narrower lines then sit
  /// against the frame's leading edge instead of in its middle.
  const TextLayout& layoutIn(Size size) {
    const auto fills = [size](const TextLayout& layout) {
      const Size measured = layout.size();
      return std::abs(std::ceil(measured.width) - size.width) < 0.01 &&
             std::abs(std::ceil(measured.height) - size.height) < 0.01;
    };
    const TextLayout& fitted = layoutFor(size.width + 0.5, size.height + 0.5);
    if (fills(fitted)) return fitted;
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it)
      if (it->layout->lineCount() > 1 && fills(*it->layout)) return *it->layout;
    return fitted;
  }

  const TextLayout& layoutFor(double width, double height) {
    for (const auto& e : layouts) {
      if (e.width == width && e.height == height) return *e.layout;
    }
    if (layouts.size() > 6) layouts.erase(layouts.begin());
    // Attributed text is rare and seldom repeated: each node shapes its own.
    if (runs.empty() && styledKey.empty()) styledKey = SharedLayouts::styledKey(shown, style);
    auto layout = runs.empty() ? SharedLayouts::main().get(styledKey, shown, style, width, height)
                               : std::make_shared<TextLayout>(runs, style, width, height);
    layouts.push_back({width, height, std::move(layout)});
    return *layouts.back().layout;
  }
};

bool sameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TextRun& x, const TextRun& y) {
    return x.text == y.text && x.font == y.font && x.color == y.color && x.strokeColor == y.strokeColor &&
           x.strokeWidth == y.strokeWidth && x.kerning == y.kerning && x.underline == y.underline &&
           x.strikethrough == y.strikethrough && x.underlineColor == y.underlineColor;
  });
}

double bound(std::optional<double> v) { return v && std::isfinite(*v) ? std::max(0.0, *v) : TextLayout::kUnbounded; }

class TextModel final : public ViewModel {
 public:
  explicit TextModel(std::string text) : text_(std::move(text)) {}
  explicit TextModel(std::vector<TextRun> runs) : runs_(std::move(runs)) {
    for (const auto& run : runs_) text_ += run.text;
  }
  std::type_index type() const override { return typeid(TextModel); }
  const std::string* textContent() const override { return &text_; }
  void update(Node& node) const override {
    auto& d = node.data<TextData>();
    const auto textCase = node.environment().get<TextCaseKey>();
    std::string shown = applyCase(text_, textCase);
    std::vector<TextRun> runs = runs_;
    for (auto& run : runs) run.text = applyCase(std::move(run.text), textCase);
    TextStyle style = styleFor(node.environment());
    const bool same = shown == d.shown && sameRuns(runs, d.runs) && style.font == d.style.font &&
                      style.color == d.style.color && style.alignment == d.style.alignment &&
                      style.lineLimit == d.style.lineLimit && style.minimumScaleFactor == d.style.minimumScaleFactor;
    if (!same) {
      d.shown = std::move(shown);
      d.runs = std::move(runs);
      d.style = style;
      d.styledKey.clear();
      d.layouts.clear();
    }
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const Size s = node.data<TextData>().layoutFor(bound(p.width), bound(p.height)).size();
    return {std::ceil(s.width), std::ceil(s.height)};
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    // Laid out for the frame it settles in, drawn where the frame is shown: a frame on its way
    // moves the text, while its lines are broken once, for where it ends. Laid out at each size
    // shown on the way, every frame of the move shaped the text again at a size nothing asks for
    // once it is over (and a launch that records its text for the next one recorded those sizes,
    // which the next launch, a frame earlier or later in the move, never asked for again).
    const Rect f{node.presentedFrame(ctx.now).origin, node.frame().size};
    const TextLayout& layout = node.data<TextData>().layoutIn(f.size);
    if (ctx.alpha < 1) canvas.beginTransparencyLayer(ctx.alpha, Canvas::textBounds(layout, f.origin));
    canvas.drawText(layout, f.origin);
    if (ctx.alpha < 1) canvas.endTransparencyLayer();
  }
  Node* hitTest(Node& node, Point p) const override { return node.frame().contains(p) ? &node : nullptr; }

 private:
  std::string text_;
  std::vector<TextRun> runs_;
};

class ImageModel final : public ViewModel {
 public:
  ImageModel(std::optional<ui::Image> image, std::string symbol, bool resizable, std::optional<RenderingMode> mode,
             Interpolation interpolation)
      : image_(std::move(image)),
        symbol_(std::move(symbol)),
        resizable_(resizable),
        mode_(mode),
        interpolation_(interpolation) {}
  std::type_index type() const override { return typeid(ImageModel); }
  void update(Node&) const override {}
  Size natural(Node& node) const {
    if (!symbol_.empty()) {
      const double s = resolvedFont(node.environment()).size;
      return {s, s};
    }
    return image_ ? image_->size() : Size{};
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const Size n = natural(node);
    return resizable_ ? p.replacingUnspecified(n) : n;
  }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect f = node.presentedFrame(ctx.now);
    const Color fg = resolvedForeground(node.environment());
    if (!symbol_.empty()) {
      drawSystemSymbol(canvas, symbol_, f, fg.withAlpha(fg.alpha * ctx.alpha), resolvedFont(node.environment()).weight);
      return;
    }
    if (!image_) return;
    const RenderingMode mode = mode_.value_or(image_->renderingMode());
    std::optional<Color> tint;
    if (mode == RenderingMode::Template) tint = fg;
    const ui::Image drawn = image_->withRenderingMode(mode);
    // A point to spare for the filter's reach at the picture's edges.
    if (ctx.alpha < 1) canvas.beginTransparencyLayer(ctx.alpha, f.insetBy(-1, -1));
    canvas.drawImage(drawn, f, ContentMode::ScaleToFill, interpolation_, tint);
    if (ctx.alpha < 1) canvas.endTransparencyLayer();
  }
  Node* hitTest(Node& node, Point p) const override { return node.frame().contains(p) ? &node : nullptr; }

 private:
  std::optional<ui::Image> image_;
  std::string symbol_;
  bool resizable_;
  std::optional<RenderingMode> mode_;
  Interpolation interpolation_;
};

}  // namespace

AnyView Text(std::string text) { return AnyView(std::make_shared<TextModel>(std::move(text))); }
AnyView Text(std::vector<TextRun> runs) { return AnyView(std::make_shared<TextModel>(std::move(runs))); }

Image::Image(std::string_view assetName) : image_(ui::Image::named(assetName)) {}
Image::Image(ui::Image image) : image_(std::move(image)) {}

Image Image::system(std::string symbolName) {
  Image i;
  i.symbol_ = std::move(symbolName);
  return i;
}

Image Image::resizable() const {
  Image i = *this;
  i.resizable_ = true;
  return i;
}

Image Image::renderingMode(RenderingMode mode) const {
  Image i = *this;
  i.mode_ = mode;
  return i;
}

Image Image::interpolation(Interpolation interpolation) const {
  Image i = *this;
  i.interpolation_ = interpolation;
  return i;
}

AnyView Image::toView() const {
  return AnyView(std::make_shared<ImageModel>(image_, symbol_, resizable_, mode_, interpolation_));
}

void startRecordingTextLayouts() { layoutRecord() = std::make_unique<LayoutRecord>(); }

namespace {
std::string recordLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}
}  // namespace

std::string stopRecordingTextLayouts() {
  const auto record = std::move(layoutRecord());
  std::string out;
  if (!record) return out;
  for (const auto& line : record->lines) out += recordLine(line);
  return out;
}

std::string formatTextLayouts(const std::vector<RecordedTextLayout>& layouts) {
  std::string out;
  for (const auto& l : layouts) out += recordLine(layoutJSON(l.text, l.style, l.width, l.height));
  return out;
}

std::vector<RecordedTextLayout> parseTextLayouts(std::string_view record) {
  std::vector<RecordedTextLayout> layouts;
  while (!record.empty()) {
    const auto end = std::min(record.find('\n'), record.size());
    const std::string_view line = record.substr(0, end);
    record.remove_prefix(std::min(end + 1, record.size()));
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (auto layout = recordedLayout(j)) layouts.push_back(std::move(*layout));
  }
  return layouts;
}

void warmTextLayout(const RecordedTextLayout& layout) {
  // Not a use of its own: a record keeps only what the screens asked for, so a string no longer
  // shown drops out of the next one.
  auto recording = std::move(layoutRecord());
  SharedLayouts::main().get(SharedLayouts::styledKey(layout.text, layout.style), layout.text, layout.style,
                            layout.width, layout.height);
  layoutRecord() = std::move(recording);
}

}  // namespace platform::ui::decl
