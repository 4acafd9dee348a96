/*
 * Checks how page data in JSON becomes typed parameters and how those are put on views, buttons,
 * labels, text fields and slide dots. Reading comes first and is lenient for view parameters: a
 * value of the wrong kind turns into an empty or default one, whereas an unknown view type throws.
 * Applying is a second step that needs the view's frame, since radii and layers are worked out
 * from its size, and it must be repeatable. Many tests are tables of cases, with the input printed
 * on failure.
 */
#include <DynamicView/ImageTypeParameters.h>
#include <DynamicView/LabelTypeParameter.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikLabel.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/ViewFactory.h>
#include <DynamicView/ViewParameters.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/GradientLayer.h>
#include <Platform/Vendors/AppleSignInButton.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace orvik {
namespace {

using nlohmann::json;
namespace ui = platform::ui;

// Angles are in degrees and points lie in a unit square whose y grows downwards, so 90 runs from
// the top middle to the bottom middle and 45 from corner to corner. 360 equals 0; anything outside
// 0 to 360 gives no points.
TEST(GradientDirection, AngleToPointsTable) {
  struct Case {
    double angle;
    std::optional<std::pair<ui::Point, ui::Point>> points;
  };
  const Case cases[] = {
      {0, std::pair{ui::Point{0, 0.5}, ui::Point{1, 0.5}}},
      {90, std::pair{ui::Point{0.5, 0}, ui::Point{0.5, 1}}},
      {180, std::pair{ui::Point{1, 0.5}, ui::Point{0, 0.5}}},
      {270, std::pair{ui::Point{0.5, 1}, ui::Point{0.5, 0}}},
      {45, std::pair{ui::Point{0, 0}, ui::Point{1, 1}}},
      {360, std::pair{ui::Point{0, 0.5}, ui::Point{1, 0.5}}},
      {-1, std::nullopt},
      {361, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto points = ViewParameters::angleToPoints(c.angle);
    // Both sides must agree on having points before either is dereferenced; the continue then
    // skips the cases where both are empty.
    ASSERT_EQ(points.has_value(), c.points.has_value()) << c.angle;
    if (!points) continue;
    EXPECT_NEAR(points->first.x, c.points->first.x, 1e-9) << c.angle;
    EXPECT_NEAR(points->first.y, c.points->first.y, 1e-9) << c.angle;
    EXPECT_NEAR(points->second.x, c.points->second.x, 1e-9) << c.angle;
    EXPECT_NEAR(points->second.y, c.points->second.y, 1e-9) << c.angle;
  }
}

TEST(ViewParametersReading, DefaultsAnimationsAndRuleLists) {
  const ViewParameters empty(json::object());
  EXPECT_EQ(empty.alpha, 0);  // no "alpha": fully transparent
  EXPECT_FALSE(empty.hidden);

  // Of the four entries only "fadeIn" is kept. The one without a style is dropped, as are the two
  // whose names the reader does not accept, "zoom" among them. The kept entry then shows the
  // defaults: half a second, endless looping (-1) and a multiplier of 1.1.
  const ViewParameters animated(
      json{{"animations",
            json::array({{{"style", "fadeIn"}}, {{"duration", 2}}, {{"style", "wobble"}}, {{"style", "zoom"}}})}});
  ASSERT_EQ(animated.animations.size(), 1u);
  const auto& fade = *animated.animations.front();
  EXPECT_EQ(fade.animationStyle(), 7u);
  EXPECT_FLOAT_EQ(fade.animationDuration(), 0.5f);
  EXPECT_EQ(fade.animationLoop(), -1);
  EXPECT_FLOAT_EQ(fade.animationMutliplier(), 1.1f);

  // In this form 0 sets no condition and 1 asks for "true", so the first entry matches everything
  // and the second only registered users.
  const json pair = json::array({{{"displayed", true}, {"registered", 0}, {"validated", 0}},
                                 {{"displayed", false}, {"registered", 1}, {"validated", 0}}});
  const ViewParameters legacy(json{{"conditionalParameters", pair}});
  // The converted list is sorted with the rule of more conditions first, which reverses the page
  // order here. Without that the catch-all rule would hide the other: registered "true" must give
  // false, and "false" falls through to true.
  ASSERT_EQ(legacy.conditionalDisplayRules.size(), 2u);
  EXPECT_FALSE(legacy.conditionalDisplayRules.front().displayed());  // narrowest first
  EXPECT_EQ(decidingDisplayFlag(legacy.conditionalDisplayRules, {{"registered", "true"}}), false);
  EXPECT_EQ(decidingDisplayFlag(legacy.conditionalDisplayRules, {{"registered", "false"}}), true);

  const json rules = json::array({{{"displayed", true}, {"conditions", json::object()}},
                                  {{"displayed", false}, {"conditions", {{"registered", "true"}}}},
                                  {{"conditions", json::object()}}});
  const ViewParameters both(json{{"conditionalDisplayRules", rules}, {"conditionalParameters", pair}});
  ASSERT_EQ(both.conditionalDisplayRules.size(), 2u);  // the bad entry dropped, the legacy list ignored
  // This list keeps the page's order. Its first rule has no conditions and so decides, even though
  // the second one also matches and says false.
  EXPECT_EQ(decidingDisplayFlag(both.conditionalDisplayRules, {{"registered", "true"}}), true);
}

TEST(ViewParametersReading, WrongKindsGiveEmptyValues) {
  // Each key gets a value of an unexpected kind or form. Text is accepted for a number and for a
  // flag, 2.9 is cut down to 2 and not rounded, and an object, a text in place of a list or a
  // number in place of a colour yields the empty value.
  const ViewParameters odd(json{{"alpha", "0.5"},
                                {"cornerRadius", json::object()},
                                {"hidden", "true"},
                                {"borderWidth", 2.9},
                                {"shadowOffset", "3,4"},
                                {"backgroundColor", 7}});
  EXPECT_DOUBLE_EQ(odd.alpha, 0.5);  // a number as text reads the same
  EXPECT_EQ(odd.cornerRadius, 0);
  EXPECT_TRUE(odd.hidden);
  EXPECT_EQ(odd.borderWidth, 2);
  EXPECT_TRUE(odd.shadowOffset.empty());
  EXPECT_FALSE(odd.backgroundColor);
}

TEST(ViewParametersApplying, RoundingAndShadowReplaceTheirLayersNeverStackThem) {
  platform::test::TestLoop loop;
  // The corner radius is a fraction of half the height: 0.5 x 40 / 2 = 10 points, the value
  // expected below on both layers.
  ViewParameters parameters(
      json{{"cornerRadius", 0.5},
           {"shadowOpacity", 0.3},
           {"backgroundColor", "#336699"},
           {"borderWidth", 2},
           {"alpha", 1},
           {"gradientParameter", {{"gradientColors", json::array({"#000000", "#FFFFFF"})}, {"angle", 90}}}});
  auto view = ui::View::make(ui::Rect{0, 0, 100, 40});
  parameters.setupView(*view);
  const auto layersAfterOne = view->layer().sublayers().size();
  // Applies the parameters to the same view a second time, as happens when its size changes. The
  // old layers must be replaced, so the count stays the same.
  parameters.updateViewForSize(*view);
  EXPECT_EQ(view->layer().sublayers().size(), layersAfterOne);
  EXPECT_EQ(layersAfterOne, 2u);  // the gradient below, the rounded background on top
  auto gradient = std::dynamic_pointer_cast<ui::GradientLayer>(view->layer().sublayers().front());
  ASSERT_TRUE(gradient);
  EXPECT_NEAR(gradient->startPoint().x, 0.5, 1e-9);
  EXPECT_NEAR(gradient->startPoint().y, 0, 1e-9);
  EXPECT_NEAR(gradient->endPoint().x, 0.5, 1e-9);
  EXPECT_NEAR(gradient->endPoint().y, 1, 1e-9);
  EXPECT_DOUBLE_EQ(gradient->cornerRadius(), 10);
  const auto backing = parameters.opacityLayer();
  ASSERT_TRUE(backing);
  // The order matters: the backing layer the parameters hold on to is the topmost sublayer, above
  // the gradient.
  EXPECT_EQ(view->layer().sublayers().back(), backing);
  EXPECT_DOUBLE_EQ(backing->cornerRadius(), 10);
  EXPECT_DOUBLE_EQ(backing->borderWidth(), 2);
  // The view must not clip, because its shadow is drawn outside its bounds and would be cut off.
  // That is why the radius and border sit on the backing layer.
  EXPECT_FALSE(view->clipsToBounds());
  EXPECT_FLOAT_EQ(static_cast<float>(view->layer().shadowOpacity()), 0.3f);
  EXPECT_EQ(view->backgroundColor(), ui::Color::clear());  // the background moved to its layer

  // Without a corner radius no extra layer is needed: the colour stays on the view itself, and the
  // shadow offset list [3, 4] becomes width 3 and height 4.
  ViewParameters shadowOnly(json{{"shadowOpacity", 0.3}, {"shadowOffset", {3, 4}}, {"backgroundColor", "#FF0000"}});
  auto plain = ui::View::make(ui::Rect{0, 0, 100, 40});
  shadowOnly.updateViewForSize(*plain);
  EXPECT_TRUE(plain->layer().sublayers().empty());
  EXPECT_FALSE(plain->clipsToBounds());
  EXPECT_EQ(plain->layer().shadowOffset(), (ui::Size{3, 4}));
  EXPECT_EQ(plain->backgroundColor(), (ui::Color{1, 0, 0, 1}));
}

TEST(ViewParametersApplying, ButtonsGetTheirCornerRadius) {
  platform::test::TestLoop loop;
  const ViewParameters parameters(json{{"cornerRadius", 1}});
  auto button = OrvikButton::make();
  // The set-up creates the sub button, and the frame must be in place before the update, since the
  // radius depends on the height: 1 x 40 / 2 = 20.
  ButtonTypeParameters(json{{"action", "apple_sign_in"}, {"actionParameter", "white"}}).setupButton(*button);
  button->setFrame({0, 0, 100, 40});
  // Works on a temporary copy, so the const parameters stay unchanged.
  ViewParameters(parameters).updateViewForSize(*button);
  // The cast gives null when the sub button is of another kind, and the assertion ends the test
  // before it is used.
  auto* apple = dynamic_cast<platform::vendors::AppleSignInButton*>(button->subButton().get());
  ASSERT_TRUE(apple);
  EXPECT_DOUBLE_EQ(apple->cornerRadius(), 20);
  EXPECT_TRUE(apple->clipsToBounds());
  EXPECT_DOUBLE_EQ(button->layer().cornerRadius(), 20);
}

TEST(ViewConstraintNames, AttributeAndRelationTables) {
  // Names are matched exactly, so "Top" gives 0 just as a missing name does.
  struct Case {
    std::optional<std::string> text;
    std::int64_t attribute;
  };
  const Case cases[] = {{"left", 1},          {"right", 2}, {"top", 3},       {"bottom", 4},  {"leading", 5},
                        {"trailing", 6},      {"width", 7}, {"height", 8},    {"centerX", 9}, {"centerY", 10},
                        {"lastBaseline", 11}, {"Top", 0},   {std::nullopt, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ViewConstraint::attributeFromString(c.text), c.attribute) << c.text.value_or("-");
  EXPECT_EQ(ViewConstraint::relationFromString("lessThanOrEqual"), -1);
  EXPECT_EQ(ViewConstraint::relationFromString("greaterThanOrEqual"), 1);
  // An unknown relation gives 0, the value between less (-1) and greater (1).
  EXPECT_EQ(ViewConstraint::relationFromString("sideways"), 0);
  // Read from page data, a name of another kind counts as no name.
  struct Read {
    json page;
    std::int64_t first, second, relation;
  };
  // The second row passes the number 3, which is the value "top" maps to, and still gets 0: only
  // text counts as a name. A null and a list are treated alike.
  const Read reads[] = {
      {{{"firstViewAttribute", "top"}, {"secondViewAttribute", "height"}, {"relation", "greaterThanOrEqual"}}, 3, 8, 1},
      {{{"firstViewAttribute", 3}, {"secondViewAttribute", nullptr}, {"relation", json::array({"lessThanOrEqual"})}},
       0,
       0,
       0},
      {json::object(), 0, 0, 0},
  };
  for (const auto& r : reads) {
    const ViewConstraint c(r.page);
    // Comparing the three values as one tuple shows them together when a case fails.
    EXPECT_EQ(std::tuple(c.firstViewAttribute, c.secondViewAttribute, c.relation),
              std::tuple(r.first, r.second, r.relation))
        << r.page.dump();
  }
}

TEST(ContentModes, NamesGiveThePhonesNumbers) {
  struct Case {
    const char* name;
    std::optional<int> mode;
  };
  // The numbers leave out 3 and 8, and "redraw" and "right" give no value. An empty result is not
  // the same as 0, which means scaleToFill.
  const Case cases[] = {
      {"scaleToFill", 0}, {"scaleAspectFit", 1}, {"scaleAspectFill", 2},  {"center", 4},  {"top", 5},
      {"bottom", 6},      {"left", 7},           {"right", std::nullopt}, {"topLeft", 9}, {"topRight", 10},
      {"bottomLeft", 11}, {"bottomRight", 12},   {"redraw", std::nullopt}};
  for (const auto& c : cases) {
    const auto mode = contentModeFromName(std::string(c.name));
    // Guards the dereference of c.mode below: after this line both sides are set or both are
    // empty.
    ASSERT_EQ(mode.has_value(), c.mode.has_value()) << c.name;
    if (mode) {
      EXPECT_EQ(static_cast<int>(*mode), *c.mode) << c.name;
    }
  }
}

TEST(TextFieldStyles, EachStyleSetsItsKeyboardAndMasking) {
  platform::test::TestLoop loop;
  struct Case {
    std::optional<std::string> style;
    OrvikTextFieldStyle expected;
    bool secure;
    bool emailKeyboard;
  };
  // "display_name" is masked just like "password". An unrecognised style such as "username" and a
  // missing one both fall back to plain, which uses the email keyboard.
  const Case cases[] = {
      {"password", OrvikTextFieldStyle::password, true, false},
      {"display_name", OrvikTextFieldStyle::displayName, true, false},
      {"email", OrvikTextFieldStyle::email, false, true},
      {"username", OrvikTextFieldStyle::plain, false, true},
      {std::nullopt, OrvikTextFieldStyle::plain, false, true},
  };
  for (const auto& c : cases) {
    json parameters = {{"text", "Your name"}, {"fontColor", "#102030"}, {"capitalization", "uppercase"}};
    // The key is left out altogether for the last case, which differs from sending an empty or
    // null style.
    if (c.style) parameters["textfield_style"] = *c.style;
    auto field = OrvikTextField::make();
    TextFieldTypeParameter(parameters).setupLabel(*field);
    EXPECT_EQ(field->style(), c.expected) << c.style.value_or("(none)");
    EXPECT_EQ(field->isSecureTextEntry(), c.secure);
    EXPECT_EQ(field->keyboardType() == ui::KeyboardType::EmailAddress, c.emailKeyboard);
    // Fields with the email keyboard also turn off automatic capitals and corrections, which would
    // alter a typed address.
    if (c.emailKeyboard) {
      EXPECT_EQ(field->autocapitalizationType(), ui::TextAutocapitalizationType::None);
      EXPECT_EQ(field->autocorrectionType(), ui::TextAutocorrectionType::No);
    }
    // The configured text goes into the placeholder, with its casing applied, and the field itself
    // starts empty. The placeholder's opacity is 0.22, although the font colour was given without
    // one.
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->placeholder(), "YOUR NAME");
    EXPECT_DOUBLE_EQ(field->placeholderColor().alpha, 0.22);
  }
}

TEST(LabelSetup, CasingAndUnderlineOverTheWholeText) {
  platform::test::TestLoop loop;
  auto label = ui::View::make<OrvikLabel>();
  LabelTypeParameter(json{{"text", "héllo wörld"},
                          {"capitalization", "uppercase"},
                          {"isUnderlined", true},
                          {"alignment", "center"},
                          {"fontType", "system"},
                          {"fontSize", 20},
                          {"systemFontWeight", "bold"}})
      .setupLabel(*label);
  // Casing must work beyond ASCII: é and ö change too.
  EXPECT_EQ(label->text(), "HÉLLO WÖRLD");
  // One run means that the underline covers the whole text and not just a part.
  ASSERT_EQ(label->attributedText().size(), 1u);
  EXPECT_TRUE(label->attributedText().front().underline);
  EXPECT_EQ(label->style().alignment, ui::TextAlignment::Center);
  EXPECT_EQ(label->style().font.weight, ui::FontWeight::Bold);
  EXPECT_EQ(label->style().font.size, 20);
  // 0 means that the number of lines is not limited.
  EXPECT_EQ(label->numberOfLines(), 0);

  auto capitalized = ui::View::make<OrvikLabel>();
  // Capitalizing also lowers the remaining letters, so "QUICK" becomes "Quick".
  LabelTypeParameter(json{{"text", "the QUICK fox"}, {"capitalization", "capitalized"}}).setupLabel(*capitalized);
  EXPECT_EQ(capitalized->text(), "The Quick Fox");
}

TEST(SlideIndicatorDots, PlacedOnceAndHighlightedByIndex) {
  platform::test::TestLoop loop;
  auto indicator = ui::View::make<OrvikSlideIndicator>();
  indicator->setFrame({0, 0, 100, 10});
  indicator->setMaxNumberOfSlides(3);
  // The second call has no effect on dots already placed: there are still three, not five.
  indicator->setMaxNumberOfSlides(5);
  ASSERT_EQ(indicator->indicators().size(), 3u);
  // Three dots of 10 with gaps of 10 take up 50, so in a width of 100 the first starts at (100 -
  // 50) / 2 = 25 and the next ones follow 20 apart.
  const double xs[] = {25, 45, 65};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(indicator->indicators()[i]->frame(), (ui::Rect{xs[i], 0, 10, 10}));
  indicator->setCurrentSlide(1);
  EXPECT_DOUBLE_EQ(indicator->indicators()[1]->backgroundColor().alpha, 1);
  EXPECT_DOUBLE_EQ(indicator->indicators()[0]->backgroundColor().alpha, 0.5);
  // No dot has index -1, so the highlight set before is taken away and all of them are dimmed.
  indicator->setCurrentSlide(-1);
  for (const auto& dot : indicator->indicators()) EXPECT_DOUBLE_EQ(dot->backgroundColor().alpha, 0.5);
}

TEST(TypeFactory, ExactTypeNamesOnly) {
  EXPECT_EQ(ViewTypeFactory::viewType(std::string("slideIndicator")), ViewType::slideIndicator);
  // Case matters, and a missing type throws the same error; there is no default view type.
  EXPECT_THROW(ViewTypeFactory::viewType(std::string("Label")), UnsupportedViewTypeError);
  EXPECT_THROW(ViewTypeFactory::viewType(std::nullopt), UnsupportedViewTypeError);
}

}  // namespace
}  // namespace orvik
