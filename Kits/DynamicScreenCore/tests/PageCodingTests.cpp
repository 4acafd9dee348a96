// Page files read to the model and written back as page data, with and without the
// legacy-encoding flag.
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/Page.h>
#include <DynamicScreenCore/PageViewButtonTypeParameter.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// The keys stand in the order the writer uses, and the numbers are spelled as it spells them.
// OverrideFlagsDefaultToTrueAndKeepFalse pastes this text into its expected output, so reordering
// keys or writing 1 as 1.0 here breaks that test.
constexpr const char* kMinimalViewParameters =
    R"({"cornerRadius":0,"backgroundColor":"#FFFFFF","alpha":1,"borderWidth":0,"borderColor":"#000000","animations":[]})";

// An empty typeParameters text leaves the key out, which is a different input from "{}": a plain
// view reads with the empty object but fails without the key.
json pageViewJson(const std::string& type, const std::string& typeParameters) {
  json view = json::parse(R"({"name":"n","id":"v1","viewConstraints":[]})");
  view["viewParameters"] = json::parse(kMinimalViewParameters);
  view["type"] = type;
  if (!typeParameters.empty()) view["typeParameters"] = json::parse(typeParameters);
  return view;
}

// Taking the ordered JSON type keeps the writer's own key order in the text, so the comparisons
// below check the order of keys as well as their values.
std::string written(const nlohmann::ordered_json& value) { return platform::json::write(value); }

// The expected texts also choose the path through the test. An empty withFlag ends the case once
// the read has thrown, so writtenType and withoutFlag are then not looked at. An empty withoutFlag
// means the view reads and writes with the flag, but throws without it.
struct TypeParameterCase {
  const char* name;
  const char* type;
  const char* typeParameters;  // empty: the key is left out
  const char* writtenType;     // the "type" written back
  const char* withFlag;        // typeParameters written with the flag; empty: the read fails
  const char* withoutFlag;     // typeParameters written without it; empty: the write fails
};

// The structured button row shows both shapes. Written flat, its transitionStyle "fade" becomes
// actionParameter and its target "home" becomes view_to_open, while the "ignored" input is
// dropped. Written structured, its empty list of success rules comes back as one rule without
// conditions that performs leave. Key spelling matters for labels: they are written with
// isOverriden, so the isOverridden:false in the smallest label row has no effect and true is
// written. Scale keys are compared as integers, so "3","2" comes back as "2","3".
const TypeParameterCase kTypeParameterCases[] = {
    {"unknown type reads as a plain view", "sparkle", R"({"text":"x"})", "view", "{}", "{}"},
    {"plain view needs its type parameters", "view", "", "", "", ""},
    {"page indicator writes its missing style as null", "slideIndicator", "{}", "slideIndicator", R"({"style":null})",
     R"({"style":null})"},
    {"flat continue button", "button", R"({"action":"continue"})", "button",
     R"({"action":"continue","isOverridden":true,"actionParameter":"","insert_tracking":false,"next_action":"","view_to_open":"","contextual_state_actions":[]})",
     R"({"action":"continue","actionsAfterSuccessConditionalRules":[{"value":[{"action":"leave","actionParameters":{"transitionStyle":"slide"},"actionsAfterSuccessConditionalRules":[],"actionsAfterCancelConditionalRules":[],"isOverridden":false}],"conditions":{}}],"actionsAfterCancelConditionalRules":[],"isOverridden":true})"},
    {"button action outside the table writes flat only", "button", R"({"action":"requestTrackingPermission"})",
     "button",
     R"({"action":"requestTrackingPermission","isOverridden":true,"actionParameter":"","insert_tracking":false,"next_action":"","view_to_open":"","contextual_state_actions":[]})",
     ""},
    {"structured button is read from its structured form alone", "button",
     R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"home","conditions":{}}],"transitionStyle":"fade"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false,"view_to_open":"ignored"})",
     "button",
     R"({"action":"open_view","isOverridden":false,"actionParameter":"fade","next_action":"","view_to_open":"home","contextual_state_actions":[]})",
     R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"home","conditions":{}}],"transitionStyle":"fade"},"actionsAfterSuccessConditionalRules":[{"value":[{"action":"leave","actionParameters":{"transitionStyle":"slide"},"actionsAfterSuccessConditionalRules":[],"actionsAfterCancelConditionalRules":[],"isOverridden":false}],"conditions":{}}],"actionsAfterCancelConditionalRules":[],"isOverridden":false})"},
    {"contextual state action without its value fails the button", "button",
     R"({"action":"setContextualStates","contextual_state_actions":[{"contextualStateIdentifier":"theme"}]})", "", "",
     ""},
    {"video defaults are written back as values", "video", R"({"videoFileName":"v","contentMode":"fit"})", "video",
     R"({"videoFileName":"v","loop":-1,"contentMode":"fit","isOverridden":true})",
     R"({"videoFileName":"v","loop":-1,"contentMode":"fit","isOverridden":true})"},
    {"fractional loop is no integer", "video", R"({"videoFileName":"v","contentMode":"fit","loop":2.5})", "", "", ""},
    {"smallest label", "textfield",
     R"({"text":"t","fontColor":"#000","fontSize":17,"alignment":"left","fontType":"system","isOverridden":false})",
     "textfield",
     R"({"text":"t","fontColor":"#000","fontSize":17,"alignment":"left","isUnderlined":false,"isStrikedThrough":false,"fontType":"system","textfield_style":"plain","isOverriden":true,"tool_isTos":false})",
     R"({"text":"t","fontColor":"#000","fontSize":17,"alignment":"left","isUnderlined":false,"isStrikedThrough":false,"fontType":"system","textfield_style":"plain","isOverriden":true,"tool_isTos":false})"},
    {"label font size as text fails", "label",
     R"({"text":"t","fontColor":"#000","fontSize":"17","alignment":"left","fontType":"system"})", "", "", ""},
    {"label keeps a false name flag and drops a null translation key", "tos",
     R"({"text":"t","translation_key":null,"fontColor":"#000","fontSize":1.5,"alignment":"left","fontType":"system","tool_isTos":true,"is_name_modified":false})",
     "tos",
     R"({"text":"t","fontColor":"#000","fontSize":1.5,"alignment":"left","isUnderlined":false,"isStrikedThrough":false,"fontType":"system","textfield_style":"plain","isOverriden":true,"tool_isTos":true,"is_name_modified":false})",
     R"({"text":"t","fontColor":"#000","fontSize":1.5,"alignment":"left","isUnderlined":false,"isStrikedThrough":false,"fontType":"system","textfield_style":"plain","isOverriden":true,"tool_isTos":true,"is_name_modified":false})"},
    {"image scale keys are integers", "image",
     R"({"imageName":"a","contentMode":"fill","iPhoneURLs":{"3":"y","2":"x"}})", "image",
     R"({"imageName":"a","contentMode":"fill","isOverridden":true,"iPhoneURLs":{"2":"x","3":"y"}})",
     R"({"imageName":"a","contentMode":"fill","isOverridden":true,"iPhoneURLs":{"2":"x","3":"y"}})"},
    {"image scale key that is no integer", "image",
     R"({"imageName":"a","contentMode":"fill","iPhoneURLs":{"large":"x"}})", "", "", ""},
    {"image scale key beyond 64 bits", "image",
     R"({"imageName":"a","contentMode":"fill","iPadURLs":{"99999999999999999999":"x"}})", "", "", ""},
    {"custom view from an empty object", "customView", "{}", "customView", R"({"id":"","navigationTargetList":[]})",
     R"({"id":"","navigationTargetList":[]})"},
    {"web view needs a URL", "webView", R"({"navigationTargetList":["a"]})", "", "", ""},
    {"web view URL must be well formed", "webView", R"({"url":"not a url"})", "", "", ""},
    {"checkbox needs all three keys", "checkbox", R"({"imageSelected":"a","imageUnselected":"b"})", "", "", ""},
};

class TypeParameterCodingTest : public testing::TestWithParam<TypeParameterCase> {};

// Reads one row's view, then writes it with and without the flag and compares the text of the type
// parameters alone. The type is checked separately because it can change: "sparkle" is written
// back as "view".
TEST_P(TypeParameterCodingTest, ReadsAndWritesBack) {
  const auto& c = GetParam();
  const json input = pageViewJson(c.type, c.typeParameters);
  if (std::string(c.withFlag).empty()) {
    EXPECT_THROW(orvik::PageView::fromJson(input), orvik::ModelDecodingError);
    return;
  }
  // One decoded view serves both writes, so a difference between the two texts comes from the flag
  // and not from the read.
  const auto view = orvik::PageView::fromJson(input);
  const auto legacy = view.toJson(orvik::legacyEncodingUserInfo());
  EXPECT_EQ(legacy["type"], c.writtenType);
  EXPECT_EQ(written(legacy["typeParameters"]), c.withFlag);
  if (std::string(c.withoutFlag).empty()) {
    // The same view was just written with the flag, so the failure belongs to the structured form:
    // the button's action has no counterpart there.
    EXPECT_THROW(view.toJson(orvik::emptyUserInfo()), orvik::ButtonParameterConversionError);
  } else {
    EXPECT_EQ(written(view.toJson(orvik::emptyUserInfo())["typeParameters"]), c.withoutFlag);
    // The structured form reads back to itself.
    const std::string plain = written(view.toJson(orvik::emptyUserInfo()));
    // This starts from written text and not from the input, because the first write may add
    // defaults: a flat continue button gains its rule lists there. The whole view is compared, so
    // a member that changes on a second pass is caught even outside the type parameters.
    EXPECT_EQ(written(orvik::PageView::fromJson(json::parse(plain)).toJson(orvik::emptyUserInfo())), plain);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so "flat continue button" runs as flat_continue_button. Two row names that differ only
// in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, TypeParameterCodingTest, testing::ValuesIn(kTypeParameterCases),
                         [](const auto& testInfo) {
                           std::string name = testInfo.param.name;
                           for (auto& ch : name) {
                             // The cast is needed because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The text "true", the boolean false and a missing key must all give the structured form. The two
// forms are told apart by one key each: actionsAfterSuccessConditionalRules appears in the
// structured one, next_action in the flat one.
TEST(LegacyFlagTest, OnlyTheBooleanTrueCounts) {
  const auto view = orvik::PageView::fromJson(pageViewJson("button", R"({"action":"continue"})"));
  // nlohmann turns a list of pairs that start with a string into an object, so this is an object
  // with one key, not a nested array.
  const json asText = {{orvik::kUseLegacyEncodingUserInfoKey, "true"}};
  const json asFalse = {{orvik::kUseLegacyEncodingUserInfoKey, false}};
  for (const auto& info : {asText, asFalse, json::object()}) {
    EXPECT_TRUE(view.toJson(info)["typeParameters"].contains("actionsAfterSuccessConditionalRules")) << info.dump();
  }
  EXPECT_TRUE(view.toJson(orvik::legacyEncodingUserInfo())["typeParameters"].contains("next_action"));
}

struct FailureCase {
  const char* name;
  const char* viewParameters;
  const char* path;  // the key path the error names
};

// Paths start at the view, join keys with dots and give array positions from 0 in brackets; a
// missing key is named by the path it would have had. Each row breaks one thing only, so the
// reported path does not depend on the order in which members are read. The style row shows that
// the stored text counts: "slideTop" is refused, while "slideUp" is read in the next test.
const FailureCase kViewParameterFailures[] = {
    {"legacy condition outside 0 to 2",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000","animations":[],"conditionalParameters":[{"registered":3,"validated":0,"displayed":true}]})",
     "viewParameters.conditionalParameters[0].registered"},
    {"rule condition that is no text",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000","animations":[],"conditionalDisplayRules":[{"displayed":true,"conditions":{"registered":true}}]})",
     "viewParameters.conditionalDisplayRules[0].conditions.registered"},
    {"missing alpha",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","borderWidth":0,"borderColor":"#000","animations":[]})",
     "viewParameters.alpha"},
    {"missing animations",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000"})",
     "viewParameters.animations"},
    {"animation style written as its case name",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000","animations":[{"style":"slideTop","duration":1,"initialDelay":0,"loopDelay":0,"loop":1,"curLoop":0}]})",
     "viewParameters.animations[0].style"},
    {"animation without curLoop",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000","animations":[{"style":"zoom","duration":1,"initialDelay":0,"loopDelay":0,"loop":1}]})",
     "viewParameters.animations[0].curLoop"},
    {"gradient without angle",
     R"({"cornerRadius":0,"backgroundColor":"#FFF","alpha":1,"borderWidth":0,"borderColor":"#000","animations":[],"gradientParameter":{"gradientColors":[],"positions":[]}})",
     "viewParameters.gradientParameter.angle"},
};

TEST(ViewParameterCodingTest, FailuresNameTheKeyPath) {
  for (const auto& c : kViewParameterFailures) {
    // The view is built anew for each row and is valid apart from the replaced parameters, so the
    // error can only come from them.
    json view = pageViewJson("view", "{}");
    view["viewParameters"] = json::parse(c.viewParameters);
    // EXPECT_THROW would check the type but not give access to the path, hence the explicit try.
    // ADD_FAILURE does not stop the test, so the remaining rows still run after one that reads by
    // mistake.
    try {
      orvik::PageView::fromJson(view);
      ADD_FAILURE() << c.name << ": read";
    } catch (const orvik::ModelDecodingError& error) {
      EXPECT_EQ(error.path(), c.path) << c.name << ": " << error.what();
    }
  }
}

TEST(ViewParameterCodingTest, KeepsWhatItReadsAndNothingElse) {
  // The input mixes in a key the model does not know, "shadowOpacty", and a null "hidden". Both
  // must be gone from the output, with no error raised. The condition keys are given as b, a and
  // come back as a, b, while the rules themselves keep their place in the array.
  const auto params = orvik::PageViewParameter::fromJson(json::parse(
      R"({"size":[1,2],"margins":{"left":3},"cornerRadius":0.5,"backgroundColor":"#FFF","alpha":1,"borderWidth":1.5,"borderColor":"#000",)"
      R"("shadowOpacty":0.3,"hidden":null,"animations":[{"style":"slideUp","duration":1,"initialDelay":0,"loopDelay":0,"loop":2,"curLoop":0}],)"
      R"("conditionalDisplayRules":[{"displayed":true,"conditions":{"b":"2","a":"1"}},{"displayed":false,"conditions":{}}]})"));
  EXPECT_FALSE(params.shadowOpacity);
  EXPECT_FALSE(params.hidden);
  EXPECT_EQ(
      written(params.toJson()),
      R"({"size":[1,2],"margins":{"left":3},"cornerRadius":0.5,"backgroundColor":"#FFF","alpha":1,"borderWidth":1.5,"borderColor":"#000",)"
      R"("animations":[{"style":"slideUp","duration":1,"initialDelay":0,"loopDelay":0,"loop":2,"curLoop":0}],)"
      R"("conditionalDisplayRules":[{"displayed":true,"conditions":{"a":"1","b":"2"}},{"displayed":false,"conditions":{}}]})");
}

// One flag is missing, one is null and one is false. Missing and null both read as true; only an
// explicit false is kept. All three are written back, so the output no longer shows which were
// left out.
TEST(PageViewCodingTest, OverrideFlagsDefaultToTrueAndKeepFalse) {
  json input = pageViewJson("view", "{}");
  input["isAnimationsOverriden"] = false;
  input["isPositionOverriden"] = nullptr;
  const auto view = orvik::PageView::fromJson(input);
  EXPECT_TRUE(view.isPositionOverriden);
  EXPECT_TRUE(view.isAppearanceOverriden);
  EXPECT_FALSE(view.isAnimationsOverriden);
  const auto out = view.toJson(orvik::emptyUserInfo());
  EXPECT_EQ(
      written(out),
      std::string(R"({"viewParameters":)") + kMinimalViewParameters +
          R"(,"typeParameters":{},"isPositionOverriden":true,"isAppearanceOverriden":true,"isAnimationsOverriden":false,"name":"n","id":"v1","type":"view","viewConstraints":[]})");
}

// A valid layout that also carries things the writer drops: a null locked, a repeated requirement
// and an unknown key. The tests below erase or change one member at a time, so it has to stay
// readable as it stands; otherwise their expected errors would come from the wrong cause.
constexpr const char* kOrientedPage =
    R"({"viewID":"p1","viewConstraints":[{"firstViewID":"v1","firstViewAttribute":"centerY","secondViewID":"p1","secondViewAttribute":"top","relation":"greaterThanOrEqual","multiplier":1,"constant":0}],)"
    R"("views":[],"isOverriden":false,"locked":null,"scrollable":true,"backgroundColor":"#FFF","slideShowParam":{"active":false,"loop":false,"timing":2},)"
    R"("requirements":["a","a"],"capabilities":[],"unknown":1})";

TEST(PageCodingTest, OrientedPageRoundTrip) {
  const auto page = orvik::Page::decode(std::string(R"({"landscape":)") + kOrientedPage + "}");
  // With only the landscape key given, portrait stays unset and is not filled from the other
  // layout.
  ASSERT_FALSE(page->portrait());
  ASSERT_TRUE(page->landscape());
  EXPECT_FALSE(page->landscape()->locked);
  // Compared with the input, locked and unknown are gone and ["a","a"] has become ["a"]; the empty
  // views and capabilities are still written.
  EXPECT_EQ(
      page->pageData(),
      R"({"landscape":{"viewID":"p1","viewConstraints":[{"firstViewID":"v1","firstViewAttribute":"centerY","secondViewID":"p1","secondViewAttribute":"top","relation":"greaterThanOrEqual","multiplier":1,"constant":0}],)"
      R"("views":[],"isOverriden":false,"scrollable":true,"backgroundColor":"#FFF","slideShowParam":{"active":false,"loop":false,"timing":2},)"
      R"("requirements":["a"],"capabilities":[]}})");
  // Neither layout is required: an empty object is a readable page and writes back as one.
  EXPECT_EQ(orvik::Page::decode("{}")->pageData(), "{}");
}

TEST(PageCodingTest, RequiredKeysOfAnOrientedPage) {
  for (const char* key : {"capabilities", "viewID", "isOverriden", "scrollable", "backgroundColor", "requirements"}) {
    // The page is parsed again for each key, so exactly one is missing at a time.
    json page = json::parse(kOrientedPage);
    page.erase(key);
    EXPECT_THROW(orvik::Page::fromJson(json{{"portrait", page}}), orvik::ModelDecodingError) << key;
  }
  json page = json::parse(kOrientedPage);
  // A layout can do without a slide show, but one that is given must have its loop.
  page["slideShowParam"].erase("loop");
  EXPECT_THROW(orvik::Page::fromJson(json{{"portrait", page}}), orvik::ModelDecodingError);
  page = json::parse(kOrientedPage);
  page["viewConstraints"][0].erase("constant");
  EXPECT_THROW(orvik::Page::fromJson(json{{"portrait", page}}), orvik::ModelDecodingError);
  page = json::parse(kOrientedPage);
  // Attribute names are matched with their case: "top" reads in the constraint above, "Top" does
  // not.
  page["viewConstraints"][0]["firstViewAttribute"] = "Top";
  EXPECT_THROW(orvik::Page::fromJson(json{{"portrait", page}}), orvik::ModelDecodingError);
}

TEST(PageCodingTest, PageDataIsNoneWhenAButtonCannotBeWrittenWithoutTheFlag) {
  json page = json::parse(kOrientedPage);
  // This action can be written flat but has no structured form, so it separates the two ways of
  // writing the page.
  page["views"].push_back(pageViewJson("button", R"({"action":"requestTrackingPermission"})"));
  const auto decoded = orvik::Page::fromJson(json{{"portrait", page}});
  // Page data carries the flag, so the flat form is written.
  EXPECT_TRUE(decoded->pageData());
  // A single such button fails the whole page: the error passes up through the layout instead of
  // the view being skipped.
  EXPECT_THROW(decoded->toJson(orvik::emptyUserInfo()), orvik::ButtonParameterConversionError);
}

TEST(PageCodingTest, ImagesAndTargetsOfBothLayouts) {
  json portrait = json::parse(kOrientedPage);
  // The elements are objects and not pairs, so nlohmann builds an array from this list.
  portrait["views"] = {
      pageViewJson("image", R"({"imageName":"a","contentMode":"fill"})"),
      pageViewJson("label", R"({"text":"t","fontColor":"#000","fontSize":1,"alignment":"left","fontType":"s"})"),
      pageViewJson("image", R"({"imageName":"b","contentMode":"fill"})"),
      pageViewJson("webView", R"({"url":"https://example.com/a","navigationTargetList":["", "web", "web"]})")};
  json landscape = json::parse(kOrientedPage);
  landscape["views"] = {
      pageViewJson("image", R"({"imageName":"a","contentMode":"fill"})"),
      pageViewJson("customView", R"({"navigationTargetList":["custom","570a2506-d964-49ab-bbe1-0f1018314c30"]})")};
  const auto page = orvik::Page::fromJson(json{{"portrait", portrait}, {"landscape", landscape}});
  std::vector<std::string> names;
  for (const auto& image : page->imageTypeParameters()) names.push_back(image->imageName);
  // Images come portrait first, then landscape, in view order and with repeats kept: "a" is used
  // in both layouts and is listed twice. The label and web view between them add nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
  // Targets of both layouts are merged into one set. The repeated "web" counts once, and the empty
  // text and the id starting with 570a are left out.
  EXPECT_EQ(page->navigationTargets(), (std::set<std::string>{"web", "custom"}));
}

struct ButtonTargetCase {
  const char* typeParameters;
  std::set<std::string> targets;
};

// Which keys count depends on the action. open_view takes its view_ keys and ignores next_action;
// login takes the next_action keys, less the id that is filtered out; continue ignores next_action
// but still yields "c" from its cancel action. Actions are matched with their case: "Login" gives
// nothing, not even the cancel target.
TEST(PageViewTargetsTest, ButtonTargetsByAction) {
  const ButtonTargetCase cases[] = {
      {R"({"action":"open_view","view_to_open":"a","view_registered_to_open":"a","next_action":"ignored"})", {"a"}},
      {R"({"action":"login","next_action":"570a2506-d964-49ab-bbe1-0f1018314c30","next_action_registered":"r"})",
       {"r"}},
      {R"({"action":"Login","next_action":"x","action_after_cancel":{"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"c","conditions":{}}],"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false}})",
       {}},
      {R"({"action":"continue","next_action":"x","action_after_cancel":{"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"c","conditions":{}}],"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false}})",
       {"c"}},
  };
  for (const auto& c : cases) {
    const auto view = orvik::PageView::fromJson(pageViewJson("button", c.typeParameters));
    const auto targets = view.navigationTargets();
    EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()), c.targets) << c.typeParameters;
    // The set above hides repeats, so the sizes are compared too: targets of "a","a" would pass
    // the first check but give 2 against 1 here.
    EXPECT_EQ(targets.size(), c.targets.size()) << "each target once";
  }
}

}  // namespace
