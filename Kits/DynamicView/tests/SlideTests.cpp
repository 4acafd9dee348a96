/*
 * Builds slides from small JSON pages and checks what comes out: the views and constraints, the
 * layers that depend on size, the display rules, the hit testing and the requests passed to the
 * host. Pages are put together by two JSON helpers, and the fixture turns them into slides that
 * share its status handler and host. A slide has no element views until `prepareSlideUI`, and no
 * sizes until it has a frame and has been laid out, so the tests follow that order. Context
 * changes reach the views through the main loop, which a test must run before looking at them.
 */
#include "RecordingFakes.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/Constraint.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;
namespace ui = platform::ui;

// Returns the JSON of one page element. The parameters are taken by value, so adding to them
// leaves the caller's object alone. `alpha` is written last and replaces one the caller passed.
json element(const std::string& id, json viewParameters = json::object(), const std::string& type = "view") {
  viewParameters["alpha"] = 1;
  return {{"id", id}, {"type", type}, {"viewParameters", viewParameters}};
}

// Returns one "equal" constraint in the form the page uses: first = second * multiplier +
// constant. The defaults tie the two attributes together unchanged.
json constraint(const std::string& first, const std::string& firstAttribute, const std::string& second,
                const std::string& secondAttribute, double multiplier = 1, double constant = 0) {
  return {{"firstViewID", first},   {"firstViewAttribute", firstAttribute},
          {"secondViewID", second}, {"secondViewAttribute", secondAttribute},
          {"relation", "equal"},    {"multiplier", multiplier},
          {"constant", constant}};
}

// Each slide is made with a fresh context manager but with the same status handler and host, so
// host calls from several slides in one test would end up in one record.
class SlideFixture : public ::testing::Test {
 protected:
  // Replaces `context_`, so after two calls the member belongs to the second slide. A test that
  // changes context values must do so before making another slide.
  std::shared_ptr<DynamicSlide> make(json page, bool ignoreBackground = false) {
    context_ = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status_);
    auto slide = DynamicSlide::make({.page = std::move(page),
                                     .viewName = "screen",
                                     .ignoreBackgroundElements = ignoreBackground,
                                     .statusHandler = status_,
                                     .contextManager = context_});
    slide->setDelegate(host_);
    return slide;
  }
  // Returns null both for an unknown id and for an element that got no view. The pointer does not
  // own the view: the reference from `lock()` ends with the statement, so the result can be used
  // just as long as the slide keeps the view.
  ui::View* viewOf(DynamicSlide& slide, const std::string& id) {
    for (const auto& e : slide.viewElements())
      if (e->id == id) return e->view.lock().get();
    return nullptr;
  }

  platform::test::TestLoop loop_;
  std::shared_ptr<StatusHandler> status_ = std::make_shared<StatusHandler>();
  std::shared_ptr<DynamicViewContextManagerInteractor> context_;
  std::shared_ptr<testing::RecordingSlideHost> host_ = std::make_shared<testing::RecordingSlideHost>();
};

TEST_F(SlideFixture, ReadsItsKeysAndBuildsOnce) {
  struct Case {
    json page;
    std::uint64_t transition;
    bool hideIfRegistered;
  };
  // Only the exact string "fade" gives 1; "FADE" and the number 3 both fall back to 0. The flag is
  // read more loosely: the string "yes" counts as true, and a missing key as false.
  const std::vector<Case> cases = {
      {{{"viewID", "p"}, {"transition", "fade"}, {"hideIfRegistered", true}}, 1, true},
      {{{"transition", "FADE"}}, 0, false},
      {{{"transition", 3}, {"hideIfRegistered", "yes"}}, 0, true},
  };
  for (const auto& c : cases) {
    auto slide = make(c.page);
    EXPECT_EQ(slide->transition(), c.transition) << c.page.dump();
    EXPECT_EQ(slide->hideIfRegistered(), c.hideIfRegistered) << c.page.dump();
  }
  auto slide = make({{"views", json::array({element("a")})}});
  // Called twice on purpose. A second build that was not ignored would give two animatable views
  // for the single element.
  slide->prepareSlideUI();
  slide->prepareSlideUI();
  EXPECT_EQ(slide->animatableViews().size(), 1u);
  EXPECT_FALSE(slide->viewID());
}

// Two ways for an element to end up without a view: a hidden one stays in the page's list but has
// none, while one of an unsupported type is missing from the list altogether.
TEST_F(SlideFixture, HiddenElementsGetNoViewAndUnknownTypesAreLeftOut) {
  auto slide = make({{"views", json::array({element("shown"), element("hidden", {{"hidden", true}}),
                                            element("odd", json::object(), "Label")})},
                     {"viewConstraints", json::array({constraint("hidden", "width", "hidden", "width")})}});
  slide->prepareSlideUI();
  ASSERT_EQ(slide->viewElements().size(), 2u);  // the unsupported type is left out of the page
  EXPECT_TRUE(viewOf(*slide, "shown"));
  EXPECT_FALSE(viewOf(*slide, "hidden"));
  // There is one entry although the page's only constraint names the element without a view. The
  // rule is therefore read, and dropped only when constraints are installed.
  EXPECT_EQ(slide->rulesByViews().size(), 1u);
  EXPECT_TRUE(slide->contentView().constraints().empty() ||
              std::none_of(slide->contentView().constraints().begin(), slide->contentView().constraints().end(),
                           [](const auto& c) { return c->firstAttribute() == ui::LayoutAttribute::Width; }));
}

// A constraint between two elements is not installed as written. Each named element gets its own
// constraint in which the content view stands in for the other one.
TEST_F(SlideFixture, ConstraintsTieEachElementToTheContentViewTwice) {
  // The constants 99 and 7 are there to show that they are not carried over: each expected
  // constraint has constant 0, while the multiplier 0.5 is kept.
  auto slide = make({{"views", json::array({element("a"), element("b")})},
                     {"viewConstraints", json::array({constraint("a", "width", "b", "height", 0.5, 99),
                                                      constraint("a", "top", "a", "centerY", 1, 7)})}});
  slide->prepareSlideUI();
  ui::View& content = slide->contentView();
  ui::View* a = viewOf(*slide, "a");
  ui::View* b = viewOf(*slide, "b");
  // Views are compared by address and numbers exactly. The defaulted comparison makes two lists of
  // these equal only if the order matches as well.
  struct Seen {
    ui::View* first;
    ui::LayoutAttribute firstAttribute;
    ui::View* second;
    ui::LayoutAttribute secondAttribute;
    double multiplier, constant;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // Leaves out the constraints between the content view and the slide, in either direction, and
  // those without a second item. What remains comes from the page.
  for (const auto& c : content.constraints())
    if (c->firstItem() != &content || c->secondItem() != slide.get())  // the content view's own pins
      if (c->secondItem() != nullptr && c->firstItem() != slide.get())
        seen.push_back({c->firstItem(), c->firstAttribute(), c->secondItem(), c->secondAttribute(), c->multiplier(),
                        c->constant()});
  // Worked through: a.width = 0.5 * b.height becomes a.width = 0.5 * content.height for a, and
  // content.width = 0.5 * b.height for b. The entries for a come first, in page order, followed by
  // the one for b.
  const std::vector<Seen> expected = {
      {a, ui::LayoutAttribute::Width, &content, ui::LayoutAttribute::Height, 0.5, 0},  // a against the content view
      {a, ui::LayoutAttribute::Top, &content, ui::LayoutAttribute::CenterY, 1, 0},     // named twice: installed twice
      {a, ui::LayoutAttribute::Top, &content, ui::LayoutAttribute::CenterY, 1, 0},
      {&content, ui::LayoutAttribute::Width, b, ui::LayoutAttribute::Height, 0.5, 0},  // the content view against b
  };
  EXPECT_EQ(seen, expected);
}

// Since the content view stands in for the second item, a constraint naming "a" on both sides
// sizes "a" relative to the content view and not to itself.
TEST_F(SlideFixture, FramesFollowTheConstraintsAfterLayout) {
  auto slide = make(
      {{"views", json::array({element("a", {{"cornerRadius", 1}}), element("b")})},
       {"viewConstraints",
        json::array({constraint("a", "width", "a", "width", 0.5), constraint("a", "height", "a", "height", 0.25),
                     constraint("a", "centerX", "a", "centerX"), constraint("a", "top", "a", "top")})}});
  slide->prepareSlideUI();
  slide->setFrame({0, 0, 400, 800});
  slide->layoutIfNeeded();
  EXPECT_EQ(slide->contentView().frame(), (ui::Rect{0, 0, 400, 800}));
  ui::View* a = viewOf(*slide, "a");
  // Width is 0.5 * 400 = 200 and height is 0.25 * 800 = 200. Centred on x = 200, the view starts
  // at 100, and its top is at 0. The corner radius checked next is a fraction of half the shorter
  // side: 1 * 200 / 2 = 100.
  EXPECT_EQ(a->frame(), (ui::Rect{100, 0, 200, 200}));
  // The content view's layout updated the size-dependent appearance: radius from the new size.
  EXPECT_DOUBLE_EQ(a->layer().cornerRadius(), 100);
}

// A second layout must resize the layer made by the first one and not add another, which is why
// the sublayer count is checked in each round.
TEST_F(SlideFixture, SizeDependentLayersAreMadeAtLayoutOnceEach) {
  const json gradient = {{"gradientParameter", {{"gradientColors", json::array({"#000000", "#FFFFFF"})}}}};
  const json shadowed = {{"cornerRadius", 0.5}, {"shadowOpacity", 0.3}, {"backgroundColor", "#336699"}};
  auto slide = make(
      {{"views", json::array({element("g", gradient), element("s", shadowed)})},
       {"viewConstraints",
        json::array({constraint("g", "width", "g", "width", 0.5), constraint("g", "height", "g", "height", 0.25),
                     constraint("s", "width", "s", "width", 0.5), constraint("s", "height", "s", "height", 0.25)})}});
  slide->prepareSlideUI();
  ui::View* g = viewOf(*slide, "g");
  ui::View* s = viewOf(*slide, "s");
  // Before the first layout the views have no size, so nothing that follows the size exists yet.
  EXPECT_TRUE(g->layer().sublayers().empty());
  EXPECT_TRUE(s->layer().sublayers().empty());
  // The opacity does not depend on the size, so it is already set here while the layer lists are
  // still empty.
  EXPECT_FLOAT_EQ(static_cast<float>(s->layer().shadowOpacity()), 0.3f);
  // At width 400 both views are 200 by 200, so the radius is 0.25 * 200 = 50. At width 200 they
  // are 100 by 200 and the shorter side gives 0.25 * 100 = 25. The factor 0.25 is the page's 0.5
  // applied to half the side.
  for (const double width : {400.0, 200.0}) {
    slide->setFrame({0, 0, width, 800});
    slide->layoutIfNeeded();
    ASSERT_EQ(g->layer().sublayers().size(), 1u);
    EXPECT_EQ(g->layer().sublayers().front()->frame(), (ui::Rect{0, 0, width / 2, 200}));
    ASSERT_EQ(s->layer().sublayers().size(), 1u);
    EXPECT_DOUBLE_EQ(s->layer().sublayers().front()->cornerRadius(), 0.25 * std::min(width / 2, 200.0));
  }
}

TEST_F(SlideFixture, DisplayRulesDecideAtBuildAndOnEveryContextChange) {
  // Step "1" hides the view and step "2" shows it. No rule covers other values, which the last
  // part of the test uses.
  json rules = json::array({{{"displayed", false}, {"conditions", {{"step", "1"}}}},
                            {{"displayed", true}, {"conditions", {{"step", "2"}}}}});
  auto slide = make(
      {{"views", json::array({element("ruled", {{"conditionalDisplayRules", rules}}), element("free")})}});
  // The value is set before the build and the listener only after it, so the hidden state checked
  // below can come only from the rules applied while building.
  context_->updateValue("1", "step");
  slide->prepareSlideUI();
  context_->setListener(std::static_pointer_cast<DynamicViewContextListener>(slide));
  ui::View* ruled = viewOf(*slide, "ruled");
  EXPECT_TRUE(ruled->isHidden());
  EXPECT_FALSE(viewOf(*slide, "free")->isHidden());

  context_->updateValue("2", "step");
  EXPECT_TRUE(ruled->isHidden());  // always queued on the main loop
  loop_.runUntilIdle();
  EXPECT_FALSE(ruled->isHidden());
  context_->updateValue("3", "step");  // no rule matches: the view keeps its state
  loop_.runUntilIdle();
  EXPECT_FALSE(ruled->isHidden());
}

// The same page is built with and without its background. The version without one must not swallow
// touches meant for what lies below it.
TEST_F(SlideFixture, BackgroundLessSlidesPassTouchesThrough) {
  auto plain = make({{"views", json::array({element("a")})}, {"backgroundColor", "#FF0000"}});
  plain->prepareSlideUI();
  auto overlay = make({{"views", json::array({element("a")})}, {"backgroundColor", "#FF0000"}}, true);
  overlay->prepareSlideUI();
  // Hit testing needs real frames, so both slides are laid out first. Element "a" has no
  // constraints that would give it a size, so the point (50, 50) does not land on it.
  for (auto* s : {plain.get(), overlay.get()}) {
    s->setFrame({0, 0, 100, 100});
    s->layoutIfNeeded();
  }
  EXPECT_EQ(overlay->backgroundColor(), ui::Color::clear());
  EXPECT_FALSE(overlay->tapGesture());
  // Without a background there is no separate content view; the slide itself takes that role.
  EXPECT_EQ(&overlay->contentView(), overlay.get());
  EXPECT_EQ(overlay->hitTest({50, 50}), nullptr);  // no element there: passes through
  EXPECT_EQ(plain->hitTest({50, 50}), &plain->contentView());
  ASSERT_TRUE(plain->tapGesture());
  // The recognizer exists on the plain slide but is switched off for this page.
  EXPECT_FALSE(plain->tapGesture()->isEnabled());
}

TEST(SlideEmailCheck, FindsAnAddressAnywhereInShortTexts) {
  struct Case {
    std::optional<std::string> text;
    bool valid;
  };
  // Letter case does not matter, and an address inside a longer sentence counts. The ending needs
  // more than one letter, so "example.c" fails. The long text has 320 + 12 = 332 bytes and is
  // refused for its length, although it contains a well-formed address.
  const Case cases[] = {
      {"ann.lee+1@mail.example.com", true},
      {"ANN@EXAMPLE.ORG", true},
      {"ann@example.c", false},
      {"write to ann@example.com today", true},
      {"", false},
      {std::nullopt, false},
      {"ann@example", false},
      {std::string(320, 'a') + "@example.com", false},  // over 320 bytes: not checked
  };
  for (const auto& c : cases) EXPECT_EQ(DynamicSlide::validEmail(c.text), c.valid) << c.text.value_or("(none)");
}

// Sends one request of each kind and checks which receiver hears it. The host and the two
// delegates are separate recorders here, so a request sent to the wrong one shows up.
TEST_F(SlideFixture, EmbeddedElementRequestsReachTheHost) {
  auto nav = std::make_shared<testing::RecordingNavigation>();
  auto operations = std::make_shared<testing::RecordingOperations>();
  context_ = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status_);
  auto slide = DynamicSlide::make({.page = {{"viewID", "p1"}},
                                   .viewName = "screen",
                                   .statusHandler = status_,
                                   .contextManager = context_,
                                   .navigationDelegate = nav,
                                   .operationDelegate = operations});
  slide->setDelegate(host_);
  slide->proceedToNextSlide();
  slide->close();
  slide->closeAll();
  slide->navigateToTarget("shop");
  // This request carries a completion and the code submission after it an empty one. The records
  // end in "completion" and "none" accordingly, which shows that the slide passes an empty
  // completion on as empty.
  slide->loginEmail("a@b.co", "secret", [](bool, std::exception_ptr) {});
  slide->submitOneTimeCode("123", "a@b.co", {});
  slide->saveAnswers({"x"}, "q");
  slide->requestPermission(2, {});
  slide->sendCustomEventWithActionType("tap", "v", "element-1");
  loop_.runUntilIdle();
  EXPECT_EQ(slide->getSurveyAnswersForSurveyId("q"), (std::vector<std::string>{"stored"}));
  // Navigation and the tap event are missing from this list because they go to the navigation
  // delegate alone.
  EXPECT_EQ(testing::joined(host_->calls),
            "onRequestNext,onRequestLeave 0,onRequestReturnApp,login none [a@b.co] [secret] completion,"
            "submitOneTimeCode 123 a@b.co none,saveAnswers q [x] none,permission 2");
  // Leaving is reported in two places. The host tells `close` and `closeAll` apart, while the
  // operation delegate gets the same "leave p1" for both. Saved answers also go to both, with the
  // page id added for the delegate.
  EXPECT_EQ(testing::joined(operations->calls), "leave p1,leave p1,survey q [x] p1");
  EXPECT_EQ(testing::joined(nav->calls), "navigate shop 0,embedded tap v screen element-1");
}

}  // namespace
}  // namespace orvik
