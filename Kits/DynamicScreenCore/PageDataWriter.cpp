/*
 * Writes a page as JSON by appending to a single string, from the page down through its
 * orientations, views and their parameter blocks. Most helpers write a bare value and rely on the
 * caller having written the key; those that take a key write both, or nothing when the value is
 * unset. The user info travels down because it decides how buttons are encoded and because the
 * tree writers used for the remaining kinds need it. Since the result must match the tree form
 * byte for byte, a member added, renamed or moved in a record's toJson must change here too.
 */
#include "DynamicScreenCore/PageDataWriter.h"

#include "DynamicScreenCore/ModelCoding.h"
#include "DynamicScreenCore/Page.h"
#include "DynamicScreenCore/PageViewButtonTypeParameter.h"

#include <Platform/Core/JsonAppend.h>

#include <initializer_list>
#include <typeinfo>
#include <utility>

namespace orvik {
namespace {

using nlohmann::json;
using platform::json::TextWriter;

// Each function below mirrors one record's `toJson`: the same members, in the same order, under
// the same conditions.

template <class Texts>
void writeStrings(TextWriter& out, const Texts& texts) {
  // A template so that any iterable of texts will do. The order is that of the container, and an
  // empty one still gives an array.
  out.beginArray();
  for (const auto& text : texts) out.string(text);
  out.endArray();
}

void writeReals(TextWriter& out, const std::vector<double>& values) {
  out.beginArray();
  for (const double value : values) out.real(value);
  out.endArray();
}

// Every member is written unconditionally, the enum-like ones as their texts through toString.
void writeConstraint(TextWriter& out, const PageViewConstraint& c) {
  out.beginObject();
  out.stringMember("firstViewID", c.firstViewID);
  out.stringMember("firstViewAttribute", toString(c.firstViewAttribute));
  out.stringMember("secondViewID", c.secondViewID);
  out.stringMember("secondViewAttribute", toString(c.secondViewAttribute));
  out.stringMember("relation", toString(c.relation));
  out.realMember("multiplier", c.multiplier);
  out.realMember("constant", c.constant);
  out.endObject();
}

void writeConstraints(TextWriter& out, const std::vector<std::shared_ptr<const PageViewConstraint>>& constraints) {
  out.beginArray();
  // Entries are dereferenced unchecked, so the list must hold no null pointers.
  for (const auto& constraint : constraints) writeConstraint(out, *constraint);
  out.endArray();
}

// Kept in step with PageViewAnimationParameters::toJson: six fixed members, then the multiplier.
void writeAnimation(TextWriter& out, const PageViewAnimationParameters& a) {
  out.beginObject();
  out.stringMember("style", toString(a.style));
  out.realMember("duration", a.duration);
  out.realMember("initialDelay", a.initialDelay);
  out.realMember("loopDelay", a.loopDelay);
  out.integerMember("loop", a.loop);
  out.integerMember("curLoop", a.curLoop);
  // An unset multiplier leaves the key out altogether rather than writing null, as the tree form
  // does.
  if (a.multiplier) {
    out.realMember("multiplier", *a.multiplier);
  }
  out.endObject();
}

void writeLegacyConditions(TextWriter& out, const PageViewLegacyConditionalDisplayParameters& p) {
  out.beginObject();
  // Both states go out as their integer values, not as texts, so renumbering them would change the
  // written page data.
  out.integerMember("registered", static_cast<int>(p.registered));
  out.integerMember("validated", static_cast<int>(p.validated));
  out.booleanMember("displayed", p.displayed);
  out.endObject();
}

void writeDisplayRule(TextWriter& out, const PageViewConditionalRuleHolder& rule) {
  out.beginObject();
  out.booleanMember("displayed", rule.displayed);
  // The conditions form an object nested in the rule, keyed by the raw identifier; that is why two
  // objects are closed at the end.
  out.key("conditions");
  out.beginObject();
  for (const auto& [id, text] : rule.conditions) {
    out.stringMember(id.rawValue, text);
  }
  out.endObject();
  out.endObject();
}

// Calls the given writer with only the output and the value, so it suits records whose writers
// need no user info. Views do need it, which is why they are looped over by hand in
// writeOrientedPage.
template <class T, class Write>
void writeList(TextWriter& out, const std::vector<T>& values, Write write) {
  out.beginArray();
  for (const auto& value : values) write(out, value);
  out.endArray();
}

// The tests on optional members ask whether a value is set, not what it is. A set but empty size
// is still written, as an empty array, and a shadow opacity of 0 still gets its key.
void writeViewParameters(TextWriter& out, const PageViewParameter& p) {
  out.beginObject();
  if (p.size) {
    out.key("size");
    writeReals(out, *p.size);
  }
  if (p.position) {
    out.key("position");
    writeReals(out, *p.position);
  }
  if (p.margins) {
    out.key("margins");
    out.beginObject();
    // Keys come out in the iteration order of the margins container, which thereby fixes the
    // bytes.
    for (const auto& [key, value] : *p.margins) {
      out.realMember(key, value);
    }
    out.endObject();
  }
  out.realMember("cornerRadius", p.cornerRadius);
  out.stringMember("backgroundColor", p.backgroundColor);
  if (p.gradientParameter) {
    out.key("gradientParameter");
    out.beginObject();
    out.key("gradientColors");
    writeStrings(out, p.gradientParameter->gradientColors);
    out.key("positions");
    writeReals(out, p.gradientParameter->positions);
    out.realMember("angle", p.gradientParameter->angle);
    out.endObject();
  }
  out.realMember("alpha", p.alpha);
  out.realMember("borderWidth", p.borderWidth);
  out.stringMember("borderColor", p.borderColor);
  if (p.shadowColor) {
    out.stringMember("shadowColor", *p.shadowColor);
  }
  if (p.shadowOpacity) {
    out.realMember("shadowOpacity", *p.shadowOpacity);
  }
  if (p.shadowOffset) {
    out.key("shadowOffset");
    writeReals(out, *p.shadowOffset);
  }
  if (p.shadowRadius) {
    out.realMember("shadowRadius", *p.shadowRadius);
  }
  // Always written, even with no animations, whereas the two conditional lists below appear only
  // when set.
  out.key("animations");
  writeList(out, p.animations, writeAnimation);
  if (p.conditionalParameters) {
    out.key("conditionalParameters");
    writeList(out, *p.conditionalParameters, writeLegacyConditions);
  }
  if (p.conditionalDisplayRules) {
    out.key("conditionalDisplayRules");
    writeList(out, *p.conditionalDisplayRules, writeDisplayRule);
  }
  // Tests presence: a hidden flag set to false is written as false, and only an unset one is left
  // out.
  if (p.hidden) {
    out.booleanMember("hidden", *p.hidden);
  }
  out.endObject();
}

// Writes key and value together, so callers need no test of their own. A set but empty text is
// still written as an empty string.
void writeOptionalString(TextWriter& out, const char* key, const std::optional<std::string>& value) {
  if (!value) return;
  out.stringMember(key, *value);
}

void writeLabel(TextWriter& out, const PageViewLabelTypeParameter& p) {
  out.beginObject();
  out.stringMember("text", p.text);
  writeOptionalString(out, "translation_key", p.translation_key);
  out.stringMember("fontColor", p.fontColor);
  out.realMember("fontSize", p.fontSize);
  out.stringMember("alignment", p.alignment);
  out.booleanMember("isUnderlined", p.isUnderlined);
  out.booleanMember("isStrikedThrough", p.isStrikedThrough);
  out.stringMember("fontType", p.fontType);
  writeOptionalString(out, "systemFontWeight", p.systemFontWeight);
  writeOptionalString(out, "systemFontStyle", p.systemFontStyle);
  writeOptionalString(out, "otherFontName", p.otherFontName);
  writeOptionalString(out, "capitalization", p.capitalization);
  writeOptionalString(out, "url", p.url);
  writeOptionalString(out, "textfield_style", p.textfield_style);
  // Spelled with one "d" here but with two in the image and button records. The spellings are part
  // of the written format, so they cannot be made uniform on one side alone.
  out.booleanMember("isOverriden", p.isOverriden);
  out.booleanMember("tool_isTos", p.tool_isTos);
  // The key differs from the member's name; readers of the data see only the key.
  if (p.isNameModified) {
    out.booleanMember("is_name_modified", *p.isNameModified);
  }
  out.endObject();
}

// An unset map writes nothing, while a set but empty one writes an empty object.
void writeUrls(TextWriter& out, const char* key, const std::optional<std::map<std::int64_t, std::string>>& urls) {
  if (!urls) return;
  out.key(key);
  out.beginObject();
  for (const auto& [scale, url] : *urls) {
    // JSON keys are strings, so the scale 2 becomes "2". The map sorts by number, so 2 comes
    // before 10, where sorting by text would put "10" first.
    out.stringMember(std::to_string(scale), url);
  }
  out.endObject();
}

void writeImage(TextWriter& out, const PageViewImageTypeParameter& p) {
  out.beginObject();
  out.stringMember("imageName", p.imageName);
  writeOptionalString(out, "tintColor", p.tintColor);
  out.stringMember("contentMode", p.contentMode);
  out.booleanMember("isOverridden", p.isOverridden);
  writeUrls(out, "iPhoneURLs", p.iPhoneURLs);
  writeUrls(out, "iPadURLs", p.iPadURLs);
  out.endObject();
}

// The flat form, which page data (written with the legacy-encoding flag) always carries.
void writeFlatButton(TextWriter& out, const PageViewButtonTypeParameter& p, const json& userInfo) {
  // Optional members sit between fixed ones, so their position counts as much as their presence:
  // moving one changes the bytes even though the JSON means the same.
  out.beginObject();
  out.stringMember("action", p.action);
  out.booleanMember("isOverridden", p.isOverridden);
  writeOptionalString(out, "actionParameter", p.actionParameter);
  if (p.insert_tracking) {
    out.booleanMember("insert_tracking", *p.insert_tracking);
  }
  writeOptionalString(out, "next_action", p.next_action);
  writeOptionalString(out, "next_action_registered", p.next_action_registered);
  writeOptionalString(out, "next_action_registered_unvalidated", p.next_action_registered_unvalidated);
  writeOptionalString(out, "view_to_open", p.view_to_open);
  writeOptionalString(out, "view_registered_to_open", p.view_registered_to_open);
  writeOptionalString(out, "view_registered_unvalidated_to_open", p.view_registered_unvalidated_to_open);
  // Written even when there are no state actions, as an empty array.
  out.key("contextual_state_actions");
  out.beginArray();
  for (const auto& stateAction : p.contextual_state_actions) {
    out.beginObject();
    out.stringMember("contextualStateIdentifier", stateAction.contextualStateIdentifier.rawValue);
    out.stringMember("targetValue", stateAction.targetValue);
    out.endObject();
  }
  out.endArray();
  writeOptionalString(out, "survey_identifier", p.survey_identifier);
  if (p.action_after_cancel) {
    // A structured action: rare in pages, written through its own tree.
    out.key("action_after_cancel");
    // The nested action builds its own tree with the same user info, so it follows the same
    // encoding choice as the rest of the page.
    out.value(p.action_after_cancel->toJson(userInfo));
  }
  out.endObject();
}

void writeTypeParameters(TextWriter& out, const PageViewTypeParameter* p, const json& userInfo) {
  // A view without type parameters still gets the key with an empty object, matching the null case
  // in PageView::toJson.
  if (!p) {
    out.beginObject();
    out.endObject();
    return;
  }
  // Compares the exact dynamic type, which is what makes the static casts below valid. A class
  // derived from the label parameters would not match and would go through its own toJson, so
  // members it adds are not lost.
  const std::type_info& type = typeid(*p);
  if (type == typeid(PageViewLabelTypeParameter)) {
    writeLabel(out, static_cast<const PageViewLabelTypeParameter&>(*p));
  } else if (type == typeid(PageViewImageTypeParameter)) {
    // The flat button form applies only under the legacy encoding; without that flag a button
    // falls through to its tree writer.
    writeImage(out, static_cast<const PageViewImageTypeParameter&>(*p));
  } else if (type == typeid(PageViewButtonTypeParameter) && usesLegacyEncoding(userInfo)) {
    writeFlatButton(out, static_cast<const PageViewButtonTypeParameter&>(*p), userInfo);
  } else {
    // The remaining kinds are small or rare: their own tree writers serve.
    out.value(p->toJson(userInfo));
  }
}

// Follows the member order of PageView::toJson, where the constraints also come last although they
// are built first.
void writeView(TextWriter& out, const PageView& view, const json& userInfo) {
  out.beginObject();
  out.key("viewParameters");
  writeViewParameters(out, view.viewParameters);
  out.key("typeParameters");
  writeTypeParameters(out, view.typeParameters.get(), userInfo);
  out.booleanMember("isPositionOverriden", view.isPositionOverriden);
  out.booleanMember("isAppearanceOverriden", view.isAppearanceOverriden);
  out.booleanMember("isAnimationsOverriden", view.isAnimationsOverriden);
  out.stringMember("name", view.name);
  out.stringMember("id", view.id);
  out.stringMember("type", toString(view.type));
  out.key("viewConstraints");
  writeConstraints(out, view.viewConstraints);
  out.endObject();
}

void writeOptionalBool(TextWriter& out, const char* key, const std::optional<bool>& value) {
  if (!value) return;
  out.booleanMember(key, *value);
}

void writeOrientedPage(TextWriter& out, const OrientedPage& page, const json& userInfo) {
  out.beginObject();
  out.stringMember("viewID", page.viewID);
  out.key("viewConstraints");
  writeConstraints(out, page.viewConstraints);
  out.key("views");
  out.beginArray();
  // Views keep their order in the page, and each receives the user info for its type parameters.
  for (const auto& view : page.views) writeView(out, view, userInfo);
  out.endArray();
  out.booleanMember("isOverriden", page.isOverriden);
  writeOptionalBool(out, "hideIfRegistered", page.hideIfRegistered);
  writeOptionalBool(out, "hideIfTrackingPermissionDetermined", page.hideIfTrackingPermissionDetermined);
  out.booleanMember("scrollable", page.scrollable);
  writeOptionalBool(out, "locked", page.locked);
  out.stringMember("backgroundColor", page.backgroundColor);
  writeOptionalString(out, "backgroundImage", page.backgroundImage);
  writeOptionalString(out, "transition", page.transition);
  if (page.slideShowParam) {
    out.key("slideShowParam");
    out.beginObject();
    out.booleanMember("active", page.slideShowParam->active);
    out.booleanMember("loop", page.slideShowParam->loop);
    out.realMember("timing", page.slideShowParam->timing);
    out.endObject();
  }
  // These two lists are the oriented page's own and are written even when empty.
  out.key("requirements");
  writeStrings(out, page.requirements);
  out.key("capabilities");
  writeStrings(out, page.capabilities);
  out.endObject();
}

}  // namespace

// Writes only the orientations that are present, portrait before landscape, so a page with neither
// gives an empty object. If a nested writer throws, the partly built text is discarded with this
// call.
std::string writePageText(const Page& page, const json& userInfo) {
  std::string text;
  // Page data runs to about 1.5 kB a view; one early reservation spares most regrowth.
  text.reserve(4096);
  // The writer appends to the string declared above, so that string must outlive it and is
  // complete only after the last endObject.
  TextWriter out(text);
  out.beginObject();
  if (page.portrait()) {
    out.key("portrait");
    writeOrientedPage(out, *page.portrait(), userInfo);
  }
  if (page.landscape()) {
    out.key("landscape");
    writeOrientedPage(out, *page.landscape(), userInfo);
  }
  out.endObject();
  return text;
}

}  // namespace orvik
