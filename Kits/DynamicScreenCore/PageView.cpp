/*
 * Converts one page element to and from JSON and works out which views it can lead to. When
 * reading, the kind is settled first because it selects the reader for the type parameters; an
 * unknown kind falls back to a plain view. When writing, the same members go out in a fixed order
 * that the text writer for page data repeats. Navigation targets are collected from the type
 * parameters by kind, then filtered and made unique in one place.
 */
#include "DynamicScreenCore/PageView.h"

#include "DynamicScreenCore/ModelCoding.h"
#include "DynamicScreenCore/PageViewButtonTypeParameter.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Indexed by the numeric value of PageSubviewType in both directions, so the order must match the
// enum: "label" is entry 5 and PageSubviewType::label is 5. A new kind needs the same position in
// both, and the array size raised.
constexpr std::array<std::string_view, 11> kTypeTexts{"view",      "button",     "image",    "tos",
                                                      "video",     "label",      "checkbox", "slideIndicator",
                                                      "textfield", "customView", "webView"};

std::shared_ptr<PageViewTypeParameter> readTypeParameters(PageSubviewType type, const json& value) {
  switch (type) {
    case PageSubviewType::view:
      return PageViewTypeParameter::fromJson(value);
    case PageSubviewType::button:
      return PageViewButtonTypeParameter::fromJson(value);
    case PageSubviewType::image:
      return PageViewImageTypeParameter::fromJson(value);
    // These three kinds share the label parameters, so only the view's type tells them apart
    // afterwards.
    case PageSubviewType::tos:
    case PageSubviewType::label:
    case PageSubviewType::textfield:
      return PageViewLabelTypeParameter::fromJson(value);
    case PageSubviewType::video:
      return PageViewVideoTypeParameter::fromJson(value);
    case PageSubviewType::checkbox:
      return PageViewCheckBoxTypeParameters::fromJson(value);
    case PageSubviewType::slideIndicator:
      return PageViewPageIndicatorTypeParameters::fromJson(value);
    case PageSubviewType::customView:
      return PageViewCustomViewTypeParameters::fromJson(value);
    case PageSubviewType::webView:
      return PageViewWebViewTypeParameters::fromJson(value);
  }
  // Reached only for a value outside the enumerators; the switch has no default, which lets a
  // compiler warn when a new kind is not handled.
  return PageViewTypeParameter::fromJson(value);
}

void addIfSet(std::vector<std::string>& out, const std::optional<std::string>& text) {
  if (text) out.push_back(*text);
}

// Collects raw candidates, possibly with repeats; navigationTargets() cleans them up. Which fields
// count depends on the action, so a view_to_open left over on a register button is ignored.
std::vector<std::string> buttonTargets(const PageViewButtonTypeParameter& button) {
  std::vector<std::string> out;
  const auto action = buttonActionFromString(button.action);
  // An unrecognised action ends here, so its action_after_cancel is not consulted either. A
  // recognised action without targets of its own goes through the default case and still reaches
  // that step.
  if (!action) return out;
  switch (*action) {
    case ButtonAction::actionOpenView:
      addIfSet(out, button.view_to_open);
      addIfSet(out, button.view_registered_to_open);
      addIfSet(out, button.view_registered_unvalidated_to_open);
      break;
    case ButtonAction::actionAppleSignIn:
    case ButtonAction::actionFBSignIn:
    case ButtonAction::actionGoogleSignIn:
    case ButtonAction::actionRegister:
    case ButtonAction::actionLogin:
    case ButtonAction::actionCreateProfile:
    case ButtonAction::actionAnswerSurvey:
      addIfSet(out, button.next_action);
      addIfSet(out, button.next_action_registered);
      addIfSet(out, button.next_action_registered_unvalidated);
      break;
    default:
      break;
  }
  if (button.action_after_cancel) {
    // The cancel action's targets come after the button's own, which puts them later in the final
    // order too.
    auto more = button.action_after_cancel->navigationTargets();
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

}  // namespace

// The value indexes the table unchecked, so it must be one of the enumerators.
std::string_view toString(PageSubviewType type) { return kTypeTexts[static_cast<std::size_t>(type)]; }

std::optional<PageSubviewType> pageSubviewTypeFromString(std::string_view text) {
  for (std::size_t i = 0; i < kTypeTexts.size(); ++i) {
    if (kTypeTexts[i] == text) return static_cast<PageSubviewType>(i);
  }
  return std::nullopt;
}

// The three override flags read as true when absent, the same defaults the struct declares.
PageView PageView::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageView view;
  view.viewParameters = reader.nested("viewParameters", PageViewParameter::fromJson);
  view.isPositionOverriden = reader.optionalBool("isPositionOverriden").value_or(true);
  view.isAppearanceOverriden = reader.optionalBool("isAppearanceOverriden").value_or(true);
  view.isAnimationsOverriden = reader.optionalBool("isAnimationsOverriden").value_or(true);
  view.name = reader.requireString("name");
  view.id = reader.requireString("id");
  view.viewConstraints = reader.nested("viewConstraints",
                                       [](const json& v) { return readArray(v, PageViewConstraint::fromJson); });
  // Must be read before the type parameters, since the lambda below uses view.type to choose their
  // reader. An unknown text such as "carousel" becomes view, and writing the page back then gives
  // "view", not the original text.
  view.type = pageSubviewTypeFromString(reader.requireString("type")).value_or(PageSubviewType::view);
  view.typeParameters = reader.nested("typeParameters",
                                      [&](const json& v) { return readTypeParameters(view.type, v); });
  return view;
}

// Nine members, always all present, hence the room for 9 below. A change to them or to their order
// must be repeated in writeView.
ordered_json PageView::toJson(const json& userInfo) const {
  ordered_json constraints = ordered_json::array();
  for (const auto& constraint : viewConstraints) constraints.push_back(constraint->toJson());
  ordered_json out = objectWithRoom(9);
  putMember(out, "viewParameters", viewParameters.toJson());
  putMember(out, "typeParameters", typeParameters ? typeParameters->toJson(userInfo) : ordered_json::object());
  putMember(out, "isPositionOverriden", isPositionOverriden);
  putMember(out, "isAppearanceOverriden", isAppearanceOverriden);
  putMember(out, "isAnimationsOverriden", isAnimationsOverriden);
  putMember(out, "name", name);
  putMember(out, "id", id);
  putMember(out, "type", std::string(toString(type)));
  putMember(out, "viewConstraints", std::move(constraints));
  return out;
}

std::vector<std::string> PageView::navigationTargets() const {
  std::vector<std::string> candidates;
  switch (type) {
    case PageSubviewType::button:
      // The kind and the parameters are separate public fields and can disagree, so the cast is
      // checked; a mismatch or a null pointer yields no targets.
      if (const auto* button = dynamic_cast<const PageViewButtonTypeParameter*>(typeParameters.get())) {
        candidates = buttonTargets(*button);
      }
      break;
    case PageSubviewType::customView:
      if (const auto* custom = dynamic_cast<const PageViewCustomViewTypeParameters*>(typeParameters.get())) {
        candidates = custom->navigation_targets;
      }
      break;
    case PageSubviewType::webView:
      if (const auto* web = dynamic_cast<const PageViewWebViewTypeParameters*>(typeParameters.get())) {
        candidates = web->navigation_targets;
      }
      break;
    default:
      break;
  }
  const auto& legacy = ButtonActionParameter::allNextActionLegacyEncodings();
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (auto& text : candidates) {
    // Legacy next-action texts share the fields with real targets, so they are dropped here before
    // duplicates are looked at.
    if (std::find(legacy.begin(), legacy.end(), text) != legacy.end()) continue;
    // The set takes its copy first and the text is moved out only afterwards; the other way round,
    // an emptied string would be recorded. Candidates A, B, A give A, B, in order of first
    // appearance. They are copies, so the view itself is untouched.
    if (seen.insert(text).second) out.push_back(std::move(text));
  }
  return out;
}

// The list is kept by hand: a feature constant added to the struct is not reported until it is
// added here as well.
std::vector<std::string> PageView::Features::all() {
  return {webView, webViewNavigate, webViewEvent, webViewPermission, webViewRating};
}

}  // namespace orvik
