/*
 * Reads a page's records from JSON and applies the view-level settings to live views. A
 * SlideElement walks its object and builds a ViewElement for each entry of "views" and a
 * ViewConstraint for each of "viewConstraints"; each ViewElement in turn builds its ViewParameters
 * and asks the factory for its type's settings. Bad values fall back to defaults, while an
 * unsupported type drops just its element. Later, setupView applies what does not depend on size
 * once and hands over to updateViewForSize, which can be run again whenever the view's size
 * changes.
 */
#include <DynamicView/ViewParameters.h>

#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/PageDataReading.h>
#include <DynamicView/ViewFactory.h>
#include <Platform/UI/Views/GradientLayer.h>
#include <Platform/UI/Views/View.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace orvik {

namespace ui = platform::ui;

namespace {

// The users of this helper in the file replace a missing result with the clear colour.
std::optional<ui::Color> colorOf(const std::optional<std::string>& text) {
  return OrvikOnboardingUtils::UIColorFromHex(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

const nlohmann::json& objectOr(const nlohmann::json& json, const char* key) {
  // Static, so that the returned reference stays valid after the call. In the other case the
  // reference points into the caller's JSON and lives only as long as that does.
  static const nlohmann::json empty = nlohmann::json::object();
  const auto* v = pagedata::member(json, key);
  return v != nullptr && v->is_object() ? *v : empty;
}

}  // namespace

GradientParameters::GradientParameters(const nlohmann::json& json)
    : gradientColors(pagedata::texts(json, "gradientColors")),
      positions(pagedata::numbers(json, "positions")),
      angle(pagedata::numberOr(json, "angle", 0)) {}

std::optional<std::uint64_t> animationStyleFromName(const std::string& name) {
  static const std::map<std::string, std::uint64_t> styles{
      {"slideRight", 0}, {"slideLeft", 1}, {"zoom", 2},    {"blink", 3}, {"bounce", 4},       {"slideUp", 5},
      {"slideDown", 6},  {"fadeIn", 7},    {"fadeOut", 8}, {"shake", 9}, {"shinyStripes", 10}};
  auto it = styles.find(name);
  if (it == styles.end()) return std::nullopt;
  return it->second;
}

// The numeric defaults are 0, and that includes alpha: page data without an alpha makes setupView
// set the view fully transparent.
ViewParameters::ViewParameters(const nlohmann::json& json)
    : cornerRadius(pagedata::numberOr(json, "cornerRadius", 0)),
      backgroundColor(pagedata::text(json, "backgroundColor")),
      gradientParameters(objectOr(json, "gradientParameter")),
      alpha(pagedata::numberOr(json, "alpha", 0)),
      shadowColor(pagedata::text(json, "shadowColor")),
      shadowOpacity(pagedata::numberOr(json, "shadowOpacity", 0)),
      shadowOffset(pagedata::numbers(json, "shadowOffset")),
      shadowRadius(pagedata::numberOr(json, "shadowRadius", 0)),
      borderWidth(pagedata::integer(json, "borderWidth")),
      borderColor(pagedata::text(json, "borderColor")),
      hidden(pagedata::boolean(json, "hidden")) {
  // Comes before the animations because a missing or malformed animation list returns early, which
  // would otherwise skip the display rules.
  setupConditionalDisplayParametersFromDictionnary(json);
  const auto* list = pagedata::member(json, "animations");
  if (list == nullptr || !list->is_array()) return;
  // Styles "zoom", an unknown name, then "blink" leave only the zoom, whereas an entry without a
  // style in the middle would leave both.
  for (const auto& entry : *list) {
    const auto style = pagedata::text(entry, "style");
    if (!style) continue;  // no style: skipped
    const auto code = animationStyleFromName(*style);
    if (!code) break;  // an unknown style ends the list; the entries before it stay
    auto p = std::make_shared<AnimationParameters>();
    p->setAnimationStyle(*code);
    p->setAnimationDuration(static_cast<float>(pagedata::numberOr(entry, "duration", 0.5)));
    p->setAnimationInitialDelay(static_cast<float>(pagedata::numberOr(entry, "initialDelay", 0)));
    p->setAnimationLoopDelay(static_cast<float>(pagedata::numberOr(entry, "loopDelay", 0)));
    // An absent "loop" is stored as -1, which keeps it distinct from a 0 given by the page.
    p->setAnimationLoop(pagedata::has(entry, "loop") ? pagedata::integer(entry, "loop") : -1);
    p->setAnimationMutliplier(static_cast<float>(pagedata::numberOr(entry, "multiplier", 1.1)));
    animations.push_back(std::move(p));
  }
}

void ViewParameters::setupConditionalDisplayParametersFromDictionnary(const nlohmann::json& json) {
  // Cleared first, so a second call replaces the rules instead of adding to them.
  conditionalDisplayRules.clear();
  if (pagedata::has(json, "conditionalDisplayRules")) {
    const auto& list = json.at("conditionalDisplayRules");
    // Once the newer key is found, the legacy one is not consulted, even if this list is empty or
    // is not a list.
    if (!list.is_array()) return;
    for (const auto& entry : list) {
      if (auto rule = ConditionalDisplayRule::initWithJson(entry))
        conditionalDisplayRules.push_back(std::move(*rule));
      else
        DYNAMIC_VIEW_LOG_INFO("ViewParameters dropped a display rule that does not read");
    }
    return;
  }
  if (!pagedata::has(json, "conditionalParameters")) return;
  const auto& list = json.at("conditionalParameters");
  if (!list.is_array()) return;
  for (const auto& entry : list) {
    // Legacy conditions are converted on reading, so users of the record meet a single kind of
    // rule. Only this path sorts; the newer list keeps the order the page gave.
    if (auto legacy = LegacyConditionalDisplayParameters::initWithJson(entry))
      conditionalDisplayRules.push_back(legacy->toConditionalDisplayRule());
    else
      DYNAMIC_VIEW_LOG_INFO("ViewParameters dropped a legacy display condition that does not read");
  }
  // Narrowest first; equally narrow rules keep their page order (stable).
  std::stable_sort(
      conditionalDisplayRules.begin(), conditionalDisplayRules.end(),
      [](const ConditionalDisplayRule& a, const ConditionalDisplayRule& b) { return a.isMoreNarrowThan(b); });
}

// Works in unit coordinates with y pointing down. Angle 0 gives x = 360 and a line from (0, 0.5)
// to (1, 0.5). Angle 45 gives x = 315, where the tangent is -1, so the line runs from (0, 0) to
// (1, 1). Angle 90 gives x = 270 and runs from (0.5, 0) to (0.5, 1).
std::optional<std::pair<ui::Point, ui::Point>> ViewParameters::angleToPoints(double angle) {
  const double x = 360 - angle;
  const double t = x * std::numbers::pi / 180;
  const double pi = std::numbers::pi;
  // Maps a tangent in -1...1 to 0...1. Each branch below covers 45 degrees either side of an axis,
  // which keeps its tangents in that range and both points on the edge of the unit square.
  const auto half = [](double v) { return 0.5 + 0.5 * v; };
  if ((x >= 0 && x < 45) || (x >= 315 && x <= 360))
    return std::pair{ui::Point{0, half(std::tan(t))}, ui::Point{1, half(std::tan(-t))}};
  if (x >= 45 && x < 135)
    return std::pair{ui::Point{half(std::tan(t - pi / 2)), 1}, ui::Point{half(std::tan(-pi / 2 - t)), 0}};
  if (x >= 135 && x < 225) return std::pair{ui::Point{1, half(std::tan(-t))}, ui::Point{0, half(std::tan(t))}};
  if (x >= 225 && x < 315)
    return std::pair{ui::Point{half(std::tan(-pi / 2 - t)), 0}, ui::Point{half(std::tan(t - pi / 2)), 1}};
  // A negative angle makes x greater than 360 and an angle above 360 makes it negative, so neither
  // matches a branch.
  return std::nullopt;
}

void ViewParameters::setupView(ui::View& view) {
  // Only views that implement AnimationProtocol receive the list; for others the animations have
  // no effect.
  if (auto* animated = dynamic_cast<AnimationProtocol*>(&view)) animated->setAnimationParameters(animations);
  view.setAlpha(alpha);
  updateViewForSize(view);
}

void ViewParameters::applyShadow(ui::View& view) const {
  ui::Layer& layer = view.layer();
  layer.setShadowOpacity(static_cast<float>(shadowOpacity));
  layer.setShadowColor(colorOf(shadowColor).value_or(ui::Color::clear()));
  // Missing components count as 0, so a list of just [3] offsets by (3, 0). Values pass through
  // float and keep only that precision.
  const double dx = shadowOffset.size() > 0 ? static_cast<float>(shadowOffset[0]) : 0.0;
  const double dy = shadowOffset.size() > 1 ? static_cast<float>(shadowOffset[1]) : 0.0;
  layer.setShadowOffset({dx, dy});
  layer.setShadowRadius(shadowRadius);
}

void ViewParameters::updateViewForSize(ui::View& view) {
  // The slots are weak because the view's layer tree owns the layers; one that has already gone is
  // just forgotten. They belong to this record, not to the view, so a record has to stay with one
  // view: applying it to a second would strip the layers from the first.
  for (auto* slot : {&gradientLayer_, &opacityLayer_}) {
    if (auto layer = slot->lock()) layer->removeFromSuperlayer();
    slot->reset();
  }
  const ui::Rect frame = view.frame();
  const double w = frame.width(), h = frame.height();
  // The corner radius is a fraction of half the shorter side. For a 200 by 50 view, 0.5 gives 12.5
  // and 1 gives 25, which makes the short ends fully round.
  const double radius = cornerRadius * std::min(w, h) * 0.5;
  if (auto* button = dynamic_cast<OrvikButton*>(&view)) button->setupCornerRadius(radius);

  // Before its first layout a view has no size: the layers that follow the size are made then,
  // not once at no size and again at the layout.
  const bool sized = w > 0 && h > 0;
  if (sized && !gradientParameters.gradientColors.empty()) {
    auto gradient = ui::GradientLayer::make();
    std::vector<ui::Color> colors;
    // An unreadable colour becomes clear instead of being dropped, so the number of colours still
    // matches the positions.
    for (const auto& text : gradientParameters.gradientColors)
      colors.push_back(colorOf(text).value_or(ui::Color::clear()));
    gradient->setColors(std::move(colors));
    if (auto points = angleToPoints(gradientParameters.angle)) {
      gradient->setStartPoint(points->first);
      gradient->setEndPoint(points->second);
    } else {
      gradient->setStartPoint({0, 0});
      gradient->setEndPoint({0, 0});
    }
    if (!gradientParameters.positions.empty()) gradient->setLocations(gradientParameters.positions);
    // The gradient rounds itself because the path for a rounded view with a shadow does not turn
    // on clipping.
    if (cornerRadius > 0) gradient->setCornerRadius(radius);
    gradient->setFrame({0, 0, w, h});
    // Index 0 puts the gradient beneath the other sublayers, so the view's content is not covered.
    view.layer().insertSublayer(gradient, 0);
    gradientLayer_ = gradient;
  }

  const auto background = colorOf(backgroundColor);
  const auto border = colorOf(borderColor);
  if (cornerRadius > 0 && shadowOpacity > 0) {
    // A rounded view cannot clip and cast a shadow at once: the background moves to a layer
    // of its own, on top of the layer stack, and the shadow stays on the view's layer.
    if (!sized) {
      // Without a size only the shadow is set; the background and border wait for the run that has
      // one.
      applyShadow(view);
      return;
    }
    auto backing = ui::Layer::make();
    backing->setBackgroundColor(background.value_or(ui::Color::clear()));
    backing->setCornerRadius(radius);
    // The backing clips itself, since clipping the view's own layer would cut the shadow off.
    backing->setMasksToBounds(true);
    backing->setBorderWidth(borderWidth);
    backing->setBorderColor(border.value_or(ui::Color::clear()));
    view.layer().addSublayer(backing);
    applyShadow(view);
    // The bounds are in the layer's own coordinates, so the backing covers the whole view wherever
    // the view is placed.
    backing->setFrame(view.layer().bounds());
    opacityLayer_ = backing;
    return;
  }
  view.setBackgroundColor(background.value_or(ui::Color::clear()));
  view.layer().setBorderWidth(borderWidth);
  view.layer().setBorderColor(border.value_or(ui::Color::clear()));
  // Rounding without a shadow clips content to the corners, and a shadow without rounding turns
  // clipping off so that it can show outside the bounds. With neither, the view clips. Each branch
  // sets the flag, so a value left from earlier does not carry over.
  if (cornerRadius > 0) {
    view.layer().setCornerRadius(radius);
    view.setClipsToBounds(true);
  } else if (shadowOpacity > 0) {
    applyShadow(view);
    view.setClipsToBounds(false);
  } else {
    view.setClipsToBounds(true);
  }
}

std::int64_t ViewConstraint::attributeFromString(std::optional<std::string_view> text) {
  // The transparent comparator lets a string_view be looked up without building a string.
  static const std::map<std::string, std::int64_t, std::less<>> attributes{
      {"left", 1},  {"right", 2},  {"top", 3},     {"bottom", 4},   {"leading", 5},      {"trailing", 6},
      {"width", 7}, {"height", 8}, {"centerX", 9}, {"centerY", 10}, {"lastBaseline", 11}};
  if (!text) return 0;
  auto it = attributes.find(*text);
  return it == attributes.end() ? 0 : it->second;
}

std::int64_t ViewConstraint::relationFromString(std::optional<std::string_view> text) {
  // An absent text compares unequal to both names and so gives 0, the same as "equal".
  if (text == "lessThanOrEqual") return -1;
  if (text == "greaterThanOrEqual") return 1;
  return 0;
}

ViewConstraint::ViewConstraint(const nlohmann::json& json) {
  // Anything but an object leaves the defaults, including a multiplier of 0.
  if (!json.is_object()) return;
  for (auto it = json.begin(); it != json.end(); ++it) read(it.key(), pagedata::scalarOf(*it));
}

void ViewConstraint::read(std::string_view key, const pagedata::Scalar& value) {
  if (key == "firstViewID") {
    firstViewID = pagedata::text(value);
  } else if (key == "secondViewID") {
    secondViewID = pagedata::text(value);
  } else if (key == "firstViewAttribute") {
    firstViewAttribute = attributeFromString(pagedata::textView(value));
  } else if (key == "secondViewAttribute") {
    secondViewAttribute = attributeFromString(pagedata::textView(value));
  } else if (key == "relation") {
    relation = relationFromString(pagedata::textView(value));
  } else if (key == "multiplier") {
    // A value that is not a number stores 0; it does not keep what was there before. Unknown keys
    // fall through the chain and change nothing.
    multiplier = pagedata::number(value).value_or(0);
  } else if (key == "constant") {
    constant = pagedata::number(value).value_or(0);
  }
}

// The type is declared before the settings in the class, so it is already read when the factory
// needs it. If the factory throws, no element comes into being.
ViewElement::ViewElement(const nlohmann::json& json)
    : id(pagedata::text(json, "id")),
      viewParameters(std::make_shared<ViewParameters>(objectOr(json, "viewParameters"))),
      type(pagedata::text(json, "type")),
      typeParameters(TypeParametersFactory::typeParametersForType(type, objectOr(json, "typeParameters"))) {}

SlideElement::SlideElement(const nlohmann::json& json) {
  if (!json.is_object()) return;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const auto& value = *it;
    if (it.key() == "views") {
      if (!value.is_array()) continue;
      // Taken from the raw list before its entries are read, so it stays true when all of them are
      // left out.
      listsViews = !value.empty();
      views.reserve(value.size());
      for (const auto& entry : value) addElement(entry);
    } else if (it.key() == "viewConstraints") {
      if (!value.is_array()) continue;
      viewConstraints.reserve(value.size());
      // Unlike views, constraints are not dropped: an entry that is not an object still adds one
      // with default values, so the count matches the list.
      for (const auto& entry : value) viewConstraints.emplace_back(entry);
    } else {
      read(it.key(), pagedata::scalarOf(value));
    }
  }
}

void SlideElement::read(std::string_view key, const pagedata::Scalar& value) {
  if (key == "viewID") {
    viewID = pagedata::text(value);
  } else if (key == "transition") {
    // Only the exact text "fade" gives 1; other texts and values that are not text give 0.
    transition = pagedata::textView(value) == "fade" ? 1 : 0;
  } else if (key == "hideIfRegistered") {
    hideIfRegistered = pagedata::boolean(value);
  } else if (key == "hideIfTrackingPermissionDetermined") {
    hideIfTrackingPermissionDetermined = pagedata::boolean(value);
  } else if (key == "locked") {
    locked = pagedata::boolean(value);
  } else if (key == "backgroundColor") {
    backgroundColor = pagedata::text(value);
  } else if (key == "backgroundImage") {
    backgroundImage = pagedata::text(value);
  }
}

void SlideElement::addElement(const nlohmann::json& entry) {
  try {
    // The element is fully built before the list grows, so a throw leaves the list as it was. Only
    // the unsupported type is handled here; other exceptions pass on to the caller.
    views.push_back(std::make_shared<ViewElement>(entry));
  } catch (const UnsupportedViewTypeError& e) {
    // The type comes from the server: the element is left out and the page goes on.
    DynamicViewLogger::info(std::string(e.what()) + ": element left out", "SlideElement", __FILE__, __LINE__);
  }
}

}  // namespace orvik
