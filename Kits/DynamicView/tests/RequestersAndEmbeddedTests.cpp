/*
 * Checks the parts that ask the platform or the host app for something (permissions, a store
 * rating, custom views), plus the tap area of the terms link and the checkbox. Shared platform
 * objects are scripted or reset before the requests and reset again afterwards, since they outlive
 * a test. Each test creates a TestLoop first, but only the permission test runs it; the others
 * read their results straight after the call, so they rely on those results being there by then.
 */
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewPermissionRequester.h>
#include <DynamicView/LabelTypeParameter.h>
#include <DynamicView/OrvikCheckbox.h>
#include <DynamicView/OrvikLabel.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/System/StoreReview.h>
#include <Platform/System/URLOpener.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>

namespace orvik {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace ui = platform::ui;
namespace ps = platform::system;

// Starts six requests and compares all outcomes in one map, so a wrong answer for one permission
// shows up next to the others.
TEST(PermissionRequests, OutcomesFollowThePlatformsAnswers) {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  auto center = std::make_shared<ps::UserNotificationCenter>(dir.path());
  ps::UserNotificationCenter::setCurrent(center);
  auto& photos = ps::PhotoLibraryAuthorization::shared();
  auto& capture = ps::CaptureDeviceAuthorization::shared();
  // Both objects are shared by the whole process; the reset drops answers left by an earlier test
  // before new ones are scripted.
  photos.reset();
  capture.reset();
  photos.setCompletionExecutor(loop.executor());
  capture.setCompletionExecutor(loop.executor());

  DynamicViewPermissionRequesterInteractor requester;
  // Completions come on the platform's threads (the I/O pool for some).
  std::mutex mutex;
  std::map<std::string, bool> got;
  // Makes one callback per permission. The name is captured by copy because the parameter is gone
  // when the callback runs. The map and the mutex are captured by reference, which holds only
  // because the test waits for all six answers before it leaves.
  const auto record = [&](std::string name) {
    return [&, name](bool granted) {
      std::lock_guard lock(mutex);
      got[name] = granted;
    };
  };

  photos.setPromptScript({.answer = ps::PhotoAuthorizationStatus::Limited});
  // Only video is scripted for capture, so the microphone request runs without a prepared answer
  // and is expected to report false.
  capture.setPromptScript(ps::CaptureMediaType::Video, {.granted = true});
  // Says granted and carries an error at once; the expected false shows that the error outweighs
  // the grant.
  center->setAuthorizationScript({.granted = true, .delay = {}, .error = "rejected"});
  requester.requestReadPhotoLibraryPermissionWithCompletionHandler(record("photos"));
  requester.requestCameraPermissionWithCompletionHandler(record("camera"));
  requester.requestMicrophonePermissionWithCompletionHandler(record("microphone"));
  requester.requestLocationPermissionWithCompletionHandler(record("location"));
  requester.requestSpeechRecognitionPermissionWithCompletionHandler(record("speech"));
  requester.requestNotificationPermissionWithCompletionHandler(record("notification"));
  // Six distinct names end the wait. The condition takes the lock because callbacks may be writing
  // to the map from other threads meanwhile.
  loop.runUntil(
      [&] {
        std::lock_guard lock(mutex);
        return got.size() == 6;
      },
      true);
  std::lock_guard lock(mutex);
  EXPECT_EQ(got, (std::map<std::string, bool>{{"photos", false},  // limited access is not full access
                                              {"camera", true},
                                              {"microphone", false},
                                              {"location", false},
                                              {"speech", false},
                                              {"notification", false}}));  // a failing request reports false
  // Alerts, sounds and badges have to be asked for together, in the last request the centre saw.
  EXPECT_EQ(center->lastRequestedOptions(), ps::NotificationAuthorizationOptions::Alert |
                                                ps::NotificationAuthorizationOptions::Sound |
                                                ps::NotificationAuthorizationOptions::Badge);
  photos.reset();
  capture.reset();
  // Takes away the centre that was built on this test's temporary folder, so later tests do not
  // pick it up.
  ps::UserNotificationCenter::setCurrent(nullptr);
}

// Walks one controller through three states: outside any window, in a window with a scene, and in
// the same window after its scene is taken away.
TEST(RatingRequest, NeedsAWindowScene) {
  platform::test::TestLoop loop;
  ps::StoreReview::shared().reset();
  DynamicViewRatingRequesterInteractor requester;
  auto controller = std::make_shared<ui::ViewController>();
  controller->view();
  std::string outcome = "none";
  // A null error means success. The text is checked right after each request, so the completion
  // has to run before requestRatingFrom returns.
  const auto record = [&outcome](DynamicViewErrorRef error) { outcome = error ? describeError(error) : "ok"; };
  requester.requestRatingFrom(controller.get(), record);
  EXPECT_EQ(outcome, "Missing window scene. Could not call StoreKit request review.");

  auto window = ui::View::make<ui::Window>(ui::Rect{0, 0, 100, 100});
  window->addSubview(controller->view());
  // The same controller now succeeds merely because its view sits in a window; the scene is found
  // through the view at the time of the request.
  requester.requestRatingFrom(controller.get(), record);
  EXPECT_EQ(outcome, "ok");
  // One request after two calls: the refused one did not reach the store.
  EXPECT_EQ(ps::StoreReview::shared().requestCount(), 1u);
  // The window stays and only its scene goes, which shows that a window alone is not enough.
  window->setWindowScene(std::nullopt);
  requester.requestRatingFrom(controller.get(), record);
  EXPECT_EQ(outcome, "Missing window scene. Could not call StoreKit request review.");
  ps::StoreReview::shared().reset();
}

TEST(TermsLabel, TheLastWordOpensTheLinkTheFirstDoesNot) {
  platform::test::TestLoop loop;
  auto label = ui::View::make<TOSLabel>();
  TOSTypeParameters(json{{"url", "https://example.com/terms"}, {"fontSize", 14}, {"fontType", "system"}})
      .setupLabel(*label);
  label->setFrame({0, 0, 200, 120});
  const std::string shown = label->text();
  EXPECT_TRUE(shown.ends_with(TOSTypeParameters::kLinkText));
  const auto range = label->URLRange();
  // The range is counted in characters as characterCount counts them, and it ends exactly where
  // the text ends.
  EXPECT_EQ(range.location + range.length, characterCount(shown));

  // Laid out at the size of the label's frame; with another size the lines could break elsewhere
  // and the points below would miss their words.
  const ui::TextLayout layout = label->textLayout({200, 120});
  const ui::Rect used = layout.usedRect();
  // The hit test centres the used rectangle in the label: the last line's last word, and the
  // first word of the first line, seen through that offset.
  const double dx = (200 - used.width()) * 0.5 - used.minX(), dy = (120 - used.height()) * 0.5 - used.minY();
  // Four points in from the corner of the text, then shifted. A used rectangle of 180 by 40 at the
  // origin would give offsets of 10 and 40, and so the point (14, 44).
  const ui::Point firstWord{used.minX() + 4 + dx, used.minY() + 4 + dy};
  // The last line holds the end of the link; find a point on its last word by scanning.
  bool lastHit = false;
  // Moves left from the right edge in steps of 2 until a point counts as a tap on the link and
  // also lies on one of its last three characters. The tap test gets the shifted point, while the
  // layout is asked with the unshifted one.
  for (double x = used.maxX() - 2; x > used.minX() && !lastHit; x -= 2)
    lastHit = didTapAttributedTextInLabel({x + dx, used.maxY() - 4 + dy}, *label, range) &&
              *layout.characterIndexAtPoint({x, used.maxY() - 4}) >= range.location + range.length - 3;
  EXPECT_TRUE(lastHit);
  // The counterpart to the scan: a hit test that accepted every point in the label would pass
  // above and fail here.
  EXPECT_FALSE(didTapAttributedTextInLabel(firstWord, *label, range));
}

// Returns whatever pair the test has set, matching or not, so refusals can be provoked. The
// counter shows whether the host was asked at all.
struct ScriptedProvider : EmbeddedUIElementsProvider {
  std::uint64_t type = 0;
  EmbeddedObject object;
  int asked = 0;
  EmbeddedUIElement viewForIdentifier(const std::string&, std::shared_ptr<EmbeddedUIElementActionHandler>) override {
    ++asked;
    return EmbeddedUIElement(type, object);
  }
};

// Notes whether the controller's view already had a superview at the moment of the call, which
// makes the order of placing and announcing visible in the text.
struct RecordingChildHandler : DynamicScreenChildHandler {
  std::vector<std::string> calls;
  void beginAddChildController(const std::shared_ptr<ui::ViewController>& c) override {
    calls.push_back(c->view()->superview() ? "begin (view placed)" : "begin");
  }
  void endAddChildViewController(const std::shared_ptr<ui::ViewController>& c) override {
    calls.push_back(c->view()->superview() ? "end (view placed)" : "end");
  }
};

TEST(CustomViews, ProviderAnswersArePlacedOrRefused) {
  platform::test::TestLoop loop;
  auto provider = std::make_shared<ScriptedProvider>();
  DynamicView::resetForTesting();
  DynamicView::shared().setEmbeddedUIElementsProvider(provider);
  auto children = std::make_shared<RecordingChildHandler>();

  // No identifier: the host is never asked.
  auto empty = ui::View::make<CustomView>();
  // With no "id" in the parameters the setup ends before the provider is reached, and the view
  // stays empty.
  CustomTypeParameter(json::object()).setupView(*empty, nullptr, children);
  EXPECT_EQ(provider->asked, 0);
  EXPECT_TRUE(empty->subviews().empty());

  struct Case {
    std::uint64_t type;
    EmbeddedObject object;
    bool placed;
  };
  auto controller = std::make_shared<ui::ViewController>();
  // Type 0 announces a view and 1 a controller, and the object has to match. An unknown type such
  // as 7, or no object at all, leaves the custom view without a child.
  const std::vector<Case> cases = {
      {0, ui::View::make(), true},  {1, controller, true},
      {0, controller, false},  // announced a view, gave a controller: refused, page goes on
      {1, ui::View::make(), false}, {7, ui::View::make(), false},
      {0, std::monostate{}, false},
  };
  for (const auto& c : cases) {
    provider->type = c.type;
    provider->object = c.object;
    auto custom = ui::View::make<CustomView>();
    custom->setFrame({0, 0, 50, 40});
    CustomTypeParameter(json{{"id", "banner"}}).setupView(*custom, nullptr, children);
    EXPECT_EQ(custom->subviews().size(), c.placed ? 1u : 0u) << c.type;
    if (!c.placed) continue;
    // The provided views get no frame here, so 50 by 40 can only come from the layout that
    // stretches the child over the custom view.
    custom->layoutIfNeeded();
    EXPECT_EQ(custom->subviews().front()->frame(), (ui::Rect{0, 0, 50, 40}));
  }
  // Out of all the rows only the accepted controller calls the handler: begin comes before its
  // view is placed, end after. Plain views and refused answers add nothing.
  EXPECT_EQ(children->calls, (std::vector<std::string>{"begin", "end (view placed)"}));
  DynamicView::resetForTesting();
}

// The images differ in width, 1 for normal and 2 for selected, so the width tells which one is
// shown.
TEST(Checkboxes, ToggleAndShowTheSelectedImageWhilePressed) {
  platform::test::TestLoop loop;
  auto box = OrvikCheckbox::make();
  box->setImage(ui::Image(ui::Bitmap(1, 1)), ui::ControlState::Normal);
  box->setImage(ui::Image(ui::Bitmap(2, 2)), ui::ControlState::Selected);
  // Selected and pressed together form a state with an image of its own; this one is what the
  // check during the press reads.
  box->setImage(ui::Image(ui::Bitmap(2, 2)), ui::ControlState::Selected | ui::ControlState::Highlighted);
  // The test registers no action itself, so the toggle has to come from what the checkbox set up
  // on creation.
  box->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_TRUE(box->isSelected());
  box->setHighlighted(true);
  EXPECT_EQ(box->image()->size().width, 2);
  // The press is lifted before the second tap, so the last check sees the plain normal state and
  // its image of width 1.
  box->setHighlighted(false);
  box->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(box->isSelected());
  EXPECT_EQ(box->image()->size().width, 1);
}

}  // namespace
}  // namespace orvik
