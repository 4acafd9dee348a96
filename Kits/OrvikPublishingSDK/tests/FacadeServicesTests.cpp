// The small services the publishing facade keeps beside its event senders: the tracking-consent
// launch step and its observers, the remote image loader adapter, the top-most controller, the
// placement conversion and the delivery of dynamic-configuration updates.
#include <OrvikPublishingSDK/ATTConsentLaunchStep.h>
#include <OrvikPublishingSDK/DynamicConfigurationProviderImpl.h>
#include <OrvikPublishingSDK/PlacementRequest.h>
#include <OrvikPublishingSDK/RemoteImageLoaderAdapter.h>
#include <OrvikPublishingSDK/TopMostViewController.h>
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>
#include <Primitives/AsyncSubject.h>
#include <TrackingKit/TrackingPermission.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvik {
namespace {

/// A consent question whose answer the test sets in advance.
class ScriptedPermission final : public TrackingPermission {
 public:
  // The subject gets this first status and no later one, so statusStream does not report the
  // change that a request makes. Only the three status getters see it.
  ScriptedPermission(TrackingPermissionStatus status, TrackingPermissionStatus answer)
      : status_(status), answer_(answer), subject_(status) {}

  bool isDetermined() const override { return status_ != TrackingPermissionStatus::notDetermined; }
  bool isAuthorized() const override { return status_ == TrackingPermissionStatus::granted; }
  std::string authorizationStatusName() const override { return std::string(toString(status_)); }
  StatusStream statusStream() const override { return subject_.stream(); }
  // Counts each call, even one made when the status is already settled, so a test can prove that
  // no question was asked. The scripted answer takes effect only while the status is undetermined:
  // granted with a scripted denied stays granted and returns true.
  platform::Task<bool> requestAuthorization() const override {
    ++requests;
    if (status_ == TrackingPermissionStatus::notDetermined) status_ = answer_;
    co_return isAuthorized();
  }

  mutable int requests = 0;

 private:
  // Mutable because the interface makes requestAuthorization const, while the answer has to stick
  // for later reads.
  mutable TrackingPermissionStatus status_;
  TrackingPermissionStatus answer_;
  mutable AsyncSubject<TrackingPermissionStatus> subject_;
};

// Stores the completion handler instead of calling it, so the test decides when the launch
// sequence may go on. A second call would replace the stored handler and leave only the newer one
// to be run.
class RecordingNextStep final : public PostATTConsentLaunchStep {
 public:
  void continueSequenceWith(bool authorized, std::shared_ptr<platform::ui::ViewController>,
                            std::function<void()> completionHandler) override {
    answers.push_back(authorized);
    pending = std::move(completionHandler);
  }
  std::vector<bool> answers;
  std::function<void()> pending;
};

// Keeps one entry per notification, so the size of results is also the number of times the
// observer was told.
class RecordingAttObserver final : public OrvikAttObserver {
 public:
  void attRequestTrackingAuthorizationCompleted(bool authorized) override { results.push_back(authorized); }
  std::vector<bool> results;
};

// Runs the chain of permission, requester, step and next step once per row. The settled rows
// script an answer opposite to their status. The permission ignores it there, so the expected
// count of 0, not the boolean, is what catches a needless question.
TEST(FacadeServicesTests, ConsentStepAsksOnlyWhileUndeterminedAndPassesTheAnswerOn) {
  using S = TrackingPermissionStatus;
  struct Case {
    const char* name;
    S status;
    S answer;
    int expectedRequests;
    bool expectedAuthorized;
  };
  const Case cases[] = {
      {"undetermined, then granted", S::notDetermined, S::granted, 1, true},
      {"undetermined, then denied", S::notDetermined, S::denied, 1, false},
      {"already granted", S::granted, S::denied, 0, true},
      {"already denied", S::denied, S::granted, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared first in the loop body, so it is destroyed last, after the step and the doubles
    // that were used with it.
    platform::test::TestLoop loop;
    auto permission = std::make_shared<ScriptedPermission>(c.status, c.answer);
    auto requester = std::make_shared<TrackingAuthorizationRequester>(permission);
    auto observer = std::make_shared<RecordingAttObserver>();
    // The local variable has to keep the observer alive, because the requester does not own it.
    requester->addAttObserver(observer);
    auto next = std::make_shared<RecordingNextStep>();
    auto step = std::make_shared<ATTConsentLaunchStep>(requester)->thenWithNextStep(next);

    bool completed = false;
    // A null controller is enough, since the recording next step ignores that argument.
    step->startOn(nullptr, [&] { completed = true; });
    loop.runUntilIdle();

    EXPECT_EQ(permission->requests, c.expectedRequests);
    // Comparing whole vectors checks the number of calls as well as the value: the next step must
    // be told exactly once.
    EXPECT_EQ(next->answers, std::vector<bool>{c.expectedAuthorized});
    // Observers hear about requests only, never about a status read.
    EXPECT_EQ(observer->results.size(), static_cast<std::size_t>(c.expectedRequests));
    // The step finishes only when the next one does.
    EXPECT_FALSE(completed);
    // Stops the test here if no handler arrived, because calling an empty std::function throws.
    ASSERT_TRUE(next->pending);
    next->pending();
    // The step resumes on the main run loop after its follow-up, then completes.
    loop.runUntilIdle();
    EXPECT_TRUE(completed);
  }
}

// With nobody to hand the answer to, the completion handler runs without any outside call to
// release it. The status is already granted, so the count of requests has to stay 0.
TEST(FacadeServicesTests, ConsentStepWithoutNextStepFinishesAtOnce) {
  platform::test::TestLoop loop;
  auto permission = std::make_shared<ScriptedPermission>(TrackingPermissionStatus::granted,
                                                         TrackingPermissionStatus::granted);
  auto step = std::make_shared<ATTConsentLaunchStep>(std::make_shared<TrackingAuthorizationRequester>(permission));
  bool completed = false;
  step->startOn(nullptr, [&] { completed = true; });
  loop.runUntilIdle();
  EXPECT_TRUE(completed);
  EXPECT_EQ(permission->requests, 0);
}

TEST(FacadeServicesTests, ReleasedAttObserverIsNotTold) {
  platform::test::TestLoop loop;
  auto permission = std::make_shared<ScriptedPermission>(TrackingPermissionStatus::notDetermined,
                                                         TrackingPermissionStatus::granted);
  TrackingAuthorizationRequester requester(permission);
  auto kept = std::make_shared<RecordingAttObserver>();
  auto released = std::make_shared<RecordingAttObserver>();
  requester.addAttObserver(kept);
  requester.addAttObserver(released);
  // Taken before the reset, as it is the only way left to see whether the observer still exists.
  // If the requester held a strong reference, expired would be false at the end.
  std::weak_ptr<RecordingAttObserver> watch = released;
  released.reset();
  EXPECT_TRUE(loop.await(requester.requestTrackingAuthorization()));
  EXPECT_EQ(kept->results, std::vector<bool>{true});
  EXPECT_TRUE(watch.expired());
}

/// An image loader that answers each load with what the test scripted.
class ScriptedImageLoader final : public RemoteImageLoader {
 public:
  void setUserAgent(std::string) override {}
  std::string name() const override { return "scripted"; }
  std::string version() const override { return "1"; }
  ImagePtr getCachedImageFor(const platform::net::URL&) const override { return nullptr; }
  // Calls the handler before returning, so the adapter is also tested with an answer that comes
  // during the call. Image and error are passed on as they stand, which lets a test send both or
  // neither.
  void loadImageAt(const platform::net::URL&, std::function<void(ImagePtr, std::exception_ptr)> handler) override {
    handler(image, error);
  }
  // Stores the length of the list as received, duplicates included, and completes at once.
  void preloadImagesAt(const std::vector<platform::net::URL>& urls, std::function<void()> completion) override {
    preloaded = urls.size();
    completion();
  }
  ImagePtr image;
  std::exception_ptr error;
  std::size_t preloaded = 0;
};

// Takes one adapter through three outcomes by changing the loader's fields between loads: an image
// alone, an error together with an image, and neither of them.
TEST(FacadeServicesTests, ImageAdapterReturnsTheImageOrThrowsTheLoadersError) {
  platform::test::TestLoop loop;
  auto loader = std::make_shared<ScriptedImageLoader>();
  RemoteImageLoaderAdapter adapter(loader);
  // Nothing is fetched from this address, since the scripted loader ignores the URL.
  const auto url = *platform::net::URL::parse("http://127.0.0.1/a.png");
  auto image = std::make_shared<const platform::ui::Image>(platform::ui::Bitmap(2, 2), 1.0);

  loader->image = image;
  EXPECT_EQ(loop.await(adapter.loadImage(url)), image);

  // An error wins even when an image came with it.
  loader->error = std::make_exception_ptr(std::runtime_error("offline"));
  EXPECT_THROW(loop.await(adapter.loadImage(url)), std::runtime_error);

  // With neither image nor error the adapter has nothing to return or pass on, so it must throw an
  // error type of its own.
  loader->image = nullptr;
  loader->error = nullptr;
  EXPECT_THROW(loop.await(adapter.loadImage(url)), RemoteImageLoaderNoImageError);

  // The same URL twice must arrive as 2 entries, which shows that the adapter does not drop
  // duplicates.
  loop.await(adapter.preloadImages({url, url}));
  EXPECT_EQ(loader->preloaded, 2u);
}

// Goes from an empty window stack to two presented controllers. The stack is shared by the whole
// process, so it is reset at both ends to keep windows of other tests out and this one from
// staying behind.
TEST(FacadeServicesTests, TopMostControllerFollowsThePresentedChainOfTheKeyWindow) {
  platform::test::TestLoop loop;
  const auto saved = platform::DeviceProfile::current();
  platform::ui::WindowStack::resetShared();
  EXPECT_EQ(topMostViewController(), nullptr);

  auto window = platform::ui::View::make<platform::ui::Window>();
  window->makeKeyAndVisible();
  EXPECT_EQ(topMostViewController(), nullptr) << "a key window without a root controller";

  auto root = std::make_shared<platform::ui::ViewController>();
  window->setRootViewController(root);
  EXPECT_EQ(topMostViewController(), root.get());

  auto sheet = std::make_shared<platform::ui::ViewController>();
  auto alert = std::make_shared<platform::ui::ViewController>();
  // A chain of two is needed: a lookup that took only one step from the root would return the
  // sheet instead of the alert.
  root->present(sheet, false);
  sheet->present(alert, false);
  loop.runUntilIdle();
  EXPECT_EQ(topMostViewController(), alert.get());

  platform::ui::WindowStack::resetShared();
  loop.runUntilIdle();
  platform::DeviceProfile::setCurrent(saved);
}

TEST(FacadeServicesTests, PlacementRequestKeepsPortraitAndLandscapeAndMakesEverythingElseBoth) {
  // Raw numbers are cast to the enum so that unexpected values can be tried too: 0 and 1 keep
  // their orientation, while 2, 3, 7 and -1 all become both.
  const std::pair<int, DynamicScreenOrientation> orientations[] = {
      {0, DynamicScreenOrientation::portrait}, {1, DynamicScreenOrientation::landscape},
      {2, DynamicScreenOrientation::both},     {3, DynamicScreenOrientation::both},
      {7, DynamicScreenOrientation::both},     {-1, DynamicScreenOrientation::both},
  };
  for (const auto& [raw, theirs] : orientations) {
    SCOPED_TRACE(raw);
    // The leading space and the repeated s1 are deliberate input: the key must not be trimmed, and
    // the three strings must become three entries in the same order, neither sorted nor merged.
    const PlacementRequest request(" Home_Banner", static_cast<PlacementOrientation>(raw), {"s1", "s2", "s1"},
                                   {"online"});
    const DynamicScreenPlacementRequest expected{" Home_Banner", theirs, {{"s1"}, {"s2"}, {"s1"}}, {"online"}};
    EXPECT_EQ(request.dynamicScreenPlacementRequest(), expected);
  }
  const PlacementRequest bare("k", PlacementOrientation::portrait, {}, {});
  EXPECT_EQ(bare.dynamicScreenPlacementRequest(),
            (DynamicScreenPlacementRequest{"k", DynamicScreenOrientation::portrait, {}, {}}));
}

// Calls its observer at two moments: inside observeConfiguration when a cached value is set, and
// on each publish for as long as the token is held.
class ScriptedSynchronizer final : public DynamicConfigurationSynchronizer {
 public:
  platform::Task<void> synchronizeIfNeeded() override { co_return; }
  // The source key is set to loaded, so a test can tell this result from the cached one.
  platform::Task<DynamicConfiguration> loadConfiguration() override {
    ++loads;
    co_return DynamicConfiguration(std::nullopt, nullptr, {}, {{"source", "loaded"}});
  }
  void requestSynchronization() override {}
  // The returned token is the only lasting owner of the closure, as this class keeps just a weak
  // reference. Dropping the token therefore ends the observation. The cached value is delivered
  // before the caller has the token, and a second observer takes the place of the first for
  // publish.
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver observer) override {
    ++observations;
    auto holder = std::make_shared<ClosureHolder>(std::move(observer));
    holder_ = holder;
    if (cached) holder->closure(DynamicConfigurationResult::success(*cached));
    return holder;
  }
  std::optional<DynamicConfiguration> cachedConfiguration() const override { return cached; }
  void clearCachedConfiguration() override {}

  // The locked pointer keeps the closure alive while it runs, even if the observer drops its token
  // during the call. Without a live token nothing happens.
  void publish(const DynamicConfigurationResult& result) {
    if (auto holder = holder_.lock()) holder->closure(result);
  }
  bool observed() const { return !holder_.expired(); }
  std::optional<DynamicConfiguration> cached;
  int observations = 0;
  int loads = 0;

 private:
  std::weak_ptr<ClosureHolder> holder_;
};

class RecordingConfigurationObserver final : public OrvikDynamicConfigurationObserver {
 public:
  void onDynamicConfigurationUpdate(const OrvikDynamicConfiguration& configuration) override {
    received.push_back(configuration.extraKeys());
  }
  std::vector<std::map<std::string, std::string>> received;
};

// The size of received tells the story: 1 after the cached value, 2 after the published success,
// still 2 after the failure and after the removal.
TEST(FacadeServicesTests, ConfigurationUpdatesReachObserversOnceObservingAndFailuresDoNot) {
  auto synchronizer = std::make_shared<ScriptedSynchronizer>();
  synchronizer->cached = DynamicConfiguration(std::nullopt, nullptr, {}, {{"source", "cache"}});
  auto observers = std::make_shared<DynamicConfigurationObservers>();
  auto observer = std::make_shared<RecordingConfigurationObserver>();
  observers->add(observer);
  {
    // The inner block ends the provider's life before the last check, which then shows that its
    // token went with it.
    DynamicConfigurationProviderImpl provider(synchronizer);
    EXPECT_EQ(synchronizer->observations, 0) << "the set-up flow starts observing, not the constructor";
    EXPECT_FALSE(provider.isObserving());
    provider.startObserving(observers);
    EXPECT_TRUE(provider.isObserving());
    // Fatal on a wrong size, because the next line reads the first element.
    ASSERT_EQ(observer->received.size(), 1u) << "the cached configuration at once";
    EXPECT_EQ(observer->received[0].at("source"), "cache");

    synchronizer->publish(DynamicConfigurationResult::success(
        DynamicConfiguration(std::nullopt, nullptr, {}, {{"tab_order", R"(["daily","catalog"])"}})));
    synchronizer->publish(DynamicConfigurationResult::failure(
        DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration, "sync failed")));
    ASSERT_EQ(observer->received.size(), 2u);
    EXPECT_EQ(observer->received[1].at("tab_order"), R"(["daily","catalog"])");

    // The list was handed to the provider by shared pointer, so a removal made here applies to the
    // running observation. The provider goes on observing but has nobody left to tell.
    observers->remove(observer);
    synchronizer->publish(DynamicConfigurationResult::success(DynamicConfiguration(std::nullopt, nullptr, {}, {})));
    EXPECT_EQ(observer->received.size(), 2u);

    // Needed only for the awaited load. The updates above arrive inside publish itself, so they
    // could be checked without running a loop.
    platform::test::TestLoop loop;
    EXPECT_EQ(loop.await(provider.configuration()).extraKeys().at("source"), "loaded");
    EXPECT_EQ(synchronizer->loads, 1);
  }
  // The observation lives exactly as long as the provider.
  EXPECT_FALSE(synchronizer->observed());
}

}  // namespace
}  // namespace orvik
