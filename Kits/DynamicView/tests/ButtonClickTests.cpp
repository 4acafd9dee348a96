/*
 * Builds a one-page slide from JSON, clicks its button and compares what the recording host,
 * navigation and operation delegates were told, written as text. The fixture's build() must run
 * before click(); it replaces the slide each time, while the recorders and the user status carry
 * over from case to case. Opened links are read from the shared URL opener, which the link test
 * resets along with the shared DynamicView. Separate tests cover the merging of query items, the
 * fallbacks between button parameters and the layout of the Apple button inside its host button.
 */
#include "RecordingFakes.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/System/URLOpener.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/View.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;
using testing::joined;

// The fixed ID comes back as the value of "af_sub1" in the tracked link below.
struct FixedInstallation : DynamicViewTrackingInfoDelegate {
  std::optional<std::string> getInstallationID() override { return "install-42"; }
};

// A page with one button (the case's type parameters) and the given text fields.
class ButtonClickFixture : public ::testing::Test {
 protected:
  // Each entry of `fields` is a text field's style and the text typed into it, in page order.
  // Without fields the page holds just the button.
  void build(const json& buttonParameters, const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    json views = json::array();
    for (std::size_t i = 0; i < fields.size(); ++i)
      views.push_back({{"id", "field" + std::to_string(i)},
                       {"type", "textfield"},
                       {"viewParameters", {{"alpha", 1}}},
                       {"typeParameters", {{"textfield_style", fields[i].first}}}});
    // The button is added after the fields because button() takes the last view element.
    views.push_back({{"id", "button"},
                     {"type", "button"},
                     {"viewParameters", {{"alpha", 1}}},
                     {"typeParameters", buttonParameters}});
    json page = {{"viewID", "page-1"}, {"views", views}};
    context_ = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status_);
    slide_ = DynamicSlide::make({.page = page,
                                 .viewName = "onboarding",
                                 .statusHandler = status_,
                                 .contextManager = context_,
                                 .navigationDelegate = nav_,
                                 .operationDelegate = operations_});
    slide_->setDelegate(host_);
    slide_->prepareSlideUI();
    // Texts are entered only once the slide's UI is prepared, and field i of the slide is taken to
    // be entry i of the list.
    for (std::size_t i = 0; i < fields.size(); ++i) slide_->textfieldViews()[i]->setText(fields[i].second);
  }
  // The element holds its view weakly, so the reference lasts only as long as the slide keeps the
  // view: it must not be used after another build(). The unchecked cast relies on the last element
  // being the button.
  OrvikButton& button() { return static_cast<OrvikButton&>(*slide_->viewElements().back()->view.lock()); }
  void click() { slide_->onClickButton(button()); }

  platform::test::TestLoop loop_;
  std::shared_ptr<StatusHandler> status_ = std::make_shared<StatusHandler>();
  std::shared_ptr<DynamicViewContextManagerInteractor> context_;
  std::shared_ptr<testing::RecordingSlideHost> host_ = std::make_shared<testing::RecordingSlideHost>();
  std::shared_ptr<testing::RecordingNavigation> nav_ = std::make_shared<testing::RecordingNavigation>();
  std::shared_ptr<testing::RecordingOperations> operations_ = std::make_shared<testing::RecordingOperations>();
  std::shared_ptr<DynamicSlide> slide_;
};

TEST_F(ButtonClickFixture, EveryActionCodeReachesItsReceiver) {
  struct Case {
    json parameters;
    std::string host, navigation, operations;
  };
  // A missing or unknown action counts as "continue", and "Leave" is unknown because case matters.
  // The same goes for the parameter: "none" turns the trailing 0 into 1, "None" does not. Leaving
  // and surveys are told to the host and to the operation delegate; a survey without an answer
  // sends an empty list.
  const std::vector<Case> cases = {
      {{{"action", "continue"}}, "onRequestNext", "", ""},
      {json::object(), "onRequestNext", "", ""},
      {{{"action", "Leave"}}, "onRequestNext", "", ""},  // exact texts only
      {{{"action", "leave"}}, "onRequestLeave 0", "", "leave page-1"},
      {{{"action", "leave"}, {"actionParameter", "none"}}, "onRequestLeave 1", "", "leave page-1"},
      {{{"action", "leave_page_container"}, {"actionParameter", "None"}}, "onRequestLeave 0", "", "leave page-1"},
      {{{"action", "return_app"}}, "onRequestReturnApp", "", "leave page-1"},
      {{{"action", "app_action"}}, "", "", ""},
      {{{"action", "apple_sign_in"}, {"actionParameter", "custom"}}, "apple button", "", ""},
      {{{"action", "facebook_sign_in"}, {"actionParameter", "custom"}}, "facebookButton button", "", ""},
      {{{"action", "google_sign_in"}}, "googleButton button", "", ""},
      {{{"action", "open_view"}, {"view_to_open", "shop"}, {"actionParameter", "none"}}, "", "navigate shop 1", ""},
      {{{"action", "createProfile"}}, "createProfile button (none)", "", ""},
      {{{"action", "requestTrackingPermission"}}, "tracking button", "", ""},
      {{{"action", "answerSurvey"}, {"survey_identifier", "q1"}, {"actionParameter", "a2"}},
       "saveAnswers q1 [a2] button",
       "",
       "survey q1 [a2] page-1"},
      {{{"action", "answerSurvey"}, {"survey_identifier", "q1"}},
       "saveAnswers q1 [] button",
       "",
       "survey q1 [] page-1"},
  };
  for (const auto& c : cases) {
    // build() keeps the recorders, so their calls are cleared here; all three are then compared,
    // which also shows that nobody else was told.
    host_->calls.clear();
    nav_->calls.clear();
    operations_->calls.clear();
    build(c.parameters);
    click();
    EXPECT_EQ(joined(host_->calls), c.host) << c.parameters.dump();
    EXPECT_EQ(joined(nav_->calls), c.navigation) << c.parameters.dump();
    EXPECT_EQ(joined(operations_->calls), c.operations) << c.parameters.dump();
  }
}

TEST_F(ButtonClickFixture, LoginAndRegisterReadTheTextFieldsByStyle) {
  struct Case {
    std::string action;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string expected;
  };
  // Login takes its name from an email or a username field, and the later one wins. A malformed
  // email gives an empty name. Register passes over "bad" and uses the address from the plain
  // field, yet still ends in "bad" instead of "ok". Without a password field login sends an empty
  // text and register none at all. Of two display names the last, "Bea", is used.
  const std::vector<Case> cases = {
      {"login", {}, "login button [] []"},
      {"login", {{"email", "a@b.co"}, {"password", "pw"}}, "login button [a@b.co] [pw]"},
      {"login", {{"email", "not-an-address"}, {"password", "pw"}}, "login button [] [pw]"},
      {"login", {{"email", "a@b.co"}, {"username", "later"}}, "login button [later] []"},
      {"register", {}, "register button [] [(none)] ok"},
      {"register", {{"email", "bad"}, {"plain", "x@y.org"}, {"password", "pw"}}, "register button [x@y.org] [pw] bad"},
      {"register", {{"email", "a@b.co"}}, "register button [a@b.co] [(none)] ok"},
      {"createProfile", {{"display_name", "Ann"}, {"display_name", "Bea"}}, "createProfile button Bea"},
  };
  for (const auto& c : cases) {
    host_->calls.clear();
    build({{"action", c.action}}, c.fields);
    click();
    EXPECT_EQ(joined(host_->calls), c.expected) << c.action;
  }
}

TEST_F(ButtonClickFixture, OpenViewPicksTheViewForTheUserState) {
  const json parameters = {{"action", "open_view"},
                           {"view_to_open", "a"},
                           {"view_registered_to_open", "b"},
                           {"view_registered_unvalidated_to_open", "c"}};
  struct Case {
    bool registered, validated;
    std::string expected;
  };
  // The first case is validated but not registered and still opens "a": validation matters only
  // for a registered user, who gets "b" when validated and "c" when not.
  for (const Case& c :
       {Case{false, true, "navigate a 0"}, Case{true, true, "navigate b 0"}, Case{true, false, "navigate c 0"}}) {
    nav_->calls.clear();
    status_->setIsRegistered(c.registered);
    status_->setIsValidated(c.validated);
    build(parameters);
    click();
    EXPECT_EQ(joined(nav_->calls), c.expected);
  }
  // Only "view_to_open": that view whatever the state.
  nav_->calls.clear();
  // The status is still that of the last case, registered and not validated, which would call for
  // "c". With no such entry the button falls back to "view_to_open".
  build({{"action", "open_view"}, {"view_to_open", "a"}});
  click();
  EXPECT_EQ(joined(nav_->calls), "navigate a 0");
}

TEST_F(ButtonClickFixture, SetContextualStatesTellsTheListenerOncePerAction) {
  struct Listener : DynamicViewContextListener {
    std::vector<std::string> seen;
    void dynamicViewContextDidChange(const DynamicViewContext& c) override { seen.push_back(c.at("step")); }
  };
  auto listener = std::make_shared<Listener>();
  // Four actions on the same state, the second without a target value. It is skipped and does not
  // stop the two after it.
  build({{"action", "setContextualStates"},
         {"contextual_state_actions", json::array({{{"contextualStateIdentifier", "step"}, {"targetValue", "1"}},
                                                   {{"contextualStateIdentifier", "step"}},
                                                   {{"contextualStateIdentifier", "step"}, {"targetValue", "2"}},
                                                   {{"contextualStateIdentifier", "step"}, {"targetValue", "3"}}})}});
  // Set after the page is built, so only changes made by the click can be seen. The listener hears
  // each step, not just the final "3".
  context_->setListener(listener);
  click();
  EXPECT_EQ(listener->seen, (std::vector<std::string>{"1", "2", "3"}));  // the malformed entry left out
}

TEST_F(ButtonClickFixture, OpenURLOpensOnlyWebLinksAndTracksOnlyOverHttps) {
  auto tracking = std::make_shared<FixedInstallation>();
  DynamicView::shared().setTrackingInfoDelegate(tracking);
  auto& opener = platform::system::URLOpener::shared();
  struct Case {
    json parameters;
    std::optional<std::string> opened;
  };
  // The old "pid" is gone, "keep" stays in front, and the tracking items follow in a fixed order.
  // "af_ad" carries the slide's view name, "af_sub1" the installation ID.
  const std::string tracked =
      "https://shop.example/p?keep=1&pid=cross_promo&af_c_id=com.velloro.dotwell&af_sub1=install-42&af_adset=dynamic_view"
      "&af_adset_id=dynamic_view&af_ad=onboarding&c=com.velloro.dotwell";
  // Tracking is added only when it is asked for and the link is https: the http link opens
  // unchanged despite `insert_tracking`. Another scheme, a text that is no URL and a missing
  // parameter open nothing.
  const std::vector<Case> cases = {
      {{{"action", "open_url"},
        {"actionParameter", "https://shop.example/p?pid=old&keep=1"},
        {"insert_tracking", true}},
       tracked},
      {{{"action", "open_url"}, {"actionParameter", "https://shop.example/p?pid=old"}},
       "https://shop.example/p?pid=old"},
      {{{"action", "open_url"}, {"actionParameter", "http://shop.example/p"}, {"insert_tracking", true}},
       "http://shop.example/p"},
      {{{"action", "open_url"}, {"actionParameter", "javascript:alert(1)"}}, std::nullopt},
      {{{"action", "open_url"}, {"actionParameter", "not a url"}}, std::nullopt},
      {{{"action", "open_url"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    opener.reset();
    build(c.parameters);
    click();
    const auto requests = opener.requests();
    if (!c.opened) {
      EXPECT_TRUE(requests.empty()) << c.parameters.dump();
      continue;
    }
    // Fatal because front() on an empty list is undefined.
    ASSERT_EQ(requests.size(), 1u) << c.parameters.dump();
    EXPECT_EQ(requests.front().url, *c.opened);
  }
  // The opener and DynamicView are shared by the whole process; without this the requests and the
  // tracking delegate would still be there for later tests.
  opener.reset();
  DynamicView::resetForTesting();
}

TEST(QueryMerge, KeepsOtherItemsInPlaceAndReplacesNamedOnes) {
  struct Case {
    std::string url;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string expected;
  };
  // A named item is removed where it stood and added at the end. Added values are escaped, so the
  // "&" in "a b&c" cannot start a new item, while the existing "%2F" is neither decoded nor
  // escaped again. New items go before the fragment, and an empty list leaves the URL as it is.
  const std::vector<Case> cases = {
      {"https://x.test/a?pid=old&other=1",
       {{"pid", "cross_promo"}, {"c", "app"}},
       "https://x.test/a?other=1&pid=cross_promo&c=app"},
      {"https://x.test/a", {{"q", "a b&c"}}, "https://x.test/a?q=a%20b%26c"},
      {"https://x.test/a?x=%2F#frag", {{"y", "1"}}, "https://x.test/a?x=%2F&y=1#frag"},
      {"https://x.test/a?keep", {}, "https://x.test/a?keep"},
  };
  for (const auto& c : cases) {
    const auto url = platform::net::URL::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    const auto merged = URLByAppendingQueryParameters(*url, c.parameters);
    ASSERT_TRUE(merged) << c.url;
    EXPECT_EQ(merged->string(), c.expected);
  }
}

// Being absent and being null are different: an absent key takes over the value of the general
// one, while an explicit null means that there is no action for that state.
TEST(ButtonParameters, NextActionsFallBackOnlyWhenAbsent) {
  const ButtonTypeParameters absent(json{{"next_action", "n"}, {"view_to_open", "v"}});
  EXPECT_EQ(absent.next_action_registered, "n");
  EXPECT_EQ(absent.next_action_registered_unvalidated, "n");
  EXPECT_EQ(absent.view_registered_to_open, "v");
  const ButtonTypeParameters present(
      json{{"next_action", "n"}, {"next_action_registered", "r"}, {"next_action_registered_unvalidated", nullptr}});
  EXPECT_EQ(present.next_action_registered, "r");
  EXPECT_EQ(present.next_action_registered_unvalidated, std::nullopt);  // present with no text
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

// Checks that the Apple button nested in the page's button gets its size from layout, using a page
// whose constraints are all fractions of the slide.
TEST(AppleSubButton, FillsItsButtonAfterLayout) {
  platform::test::TestLoop loop;
  auto status = std::make_shared<StatusHandler>();
  json page = {{"viewID", "p"},
               {"views", json::array({{{"id", "b"},
                                       {"type", "button"},
                                       {"viewParameters", {{"alpha", 1}}},
                                       {"typeParameters", {{"action", "apple_sign_in"}}}}})},
               {"viewConstraints", json::array({{{"firstViewID", "b"},
                                                 {"firstViewAttribute", "top"},
                                                 {"secondViewID", "p"},
                                                 {"secondViewAttribute", "bottom"},
                                                 {"relation", "equal"},
                                                 {"multiplier", 0.5}},
                                                {{"firstViewID", "b"},
                                                 {"firstViewAttribute", "left"},
                                                 {"secondViewID", "p"},
                                                 {"secondViewAttribute", "right"},
                                                 {"relation", "equal"},
                                                 {"multiplier", 0.25}},
                                                {{"firstViewID", "b"},
                                                 {"firstViewAttribute", "width"},
                                                 {"secondViewID", "p"},
                                                 {"secondViewAttribute", "width"},
                                                 {"relation", "equal"},
                                                 {"multiplier", 0.5}},
                                                {{"firstViewID", "b"},
                                                 {"firstViewAttribute", "height"},
                                                 {"secondViewID", "p"},
                                                 {"secondViewAttribute", "height"},
                                                 {"relation", "equal"},
                                                 {"multiplier", 0.1}}})}};
  auto slide = DynamicSlide::make(
      {.page = page,
       .statusHandler = status,
       .contextManager = DynamicViewContextManagerInteractor::makeWithJsonObject({}, status)});
  slide->prepareSlideUI();
  // The constraints depend on the slide's size, so the frame is set before the layout is run, and
  // both come after the views have been created.
  slide->setFrame({0, 0, 400, 800});
  slide->layoutIfNeeded();
  auto& button = static_cast<OrvikButton&>(*slide->viewElements().front()->view.lock());
  // From a slide of 400 by 800: left is 0.25 of the right edge, 100; top is 0.5 of the bottom
  // edge, 400; the width is half of 400, 200; the height is a tenth of 800, 80.
  EXPECT_EQ(button.frame(), (platform::ui::Rect{100, 400, 200, 80}));
  ASSERT_TRUE(button.subButton());
  // The inner button's frame is in its parent's coordinates, so it starts at 0, 0 rather than 100,
  // 400 and has the parent's full size.
  EXPECT_EQ(button.subButton()->frame(), (platform::ui::Rect{0, 0, 200, 80}));
}

}  // namespace
}  // namespace orvik
