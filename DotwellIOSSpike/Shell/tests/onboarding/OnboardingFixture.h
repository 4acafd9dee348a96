#pragma once
// What the onboarding's tests share: the shell's fresh container, package and test screen, a
// slide's action handler that counts its moves, a project store that records the lifecycle calls,
// a community bridge that answers the posts a test puts in, and the content client over it.
#include "../state/ShellStateFixture.h"

#include <Shell/Onboarding/ImmersiveOnboardingCenter.h>
#include <Shell/Onboarding/OnboardingPickView.h>

#include <Content/ContentClient.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Previews/PreviewGPU.h>
#include <Platform/GPU/Device.h>
#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>

#include <Platform/Core/Log.h>
#include <Platform/Core/Published.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace dotwell::test {

/// A slide's handler as the host app sees it; only the move to the next slide is counted.
class CountingSlideHandler final : public orvik::sdk::OrvikEmbeddedUIElementActionHandler {
 public:
  int nextSlides = 0;
  void proceedToNextSlide() override { ++nextSlides; }
  void sendEventWithActionType(const std::string&, const std::string&) override {}
  void close() override {}
  void closeAll() override {}
  void navigateToTarget(const std::string&) override {}
  void loginFacebookWithCompletionHandler(ErrorCompletion) override {}
  void loginAppleWithCompletionHandler(ErrorCompletion) override {}
  void loginGoogleWithCompletionHandler(ErrorCompletion) override {}
  void loginEmail(const std::string&, const std::string&, ErrorCompletion) override {}
  void requestMagicLinkWithUrl(const platform::net::URL&, const std::string&, ErrorCompletion) override {}
  void submitConnectionCodeWithCode(const std::string&, ErrorCompletion) override {}
  void requestOneTimeCodeWithEmail(const std::string&, ErrorCompletion) override {}
  void submitOneTimeCodeWithCode(const std::string&, const std::string&, ErrorCompletion) override {}
  orvik::OrvikSurvey surveyForId(const std::string& id) override { return orvik::OrvikSurvey(id, {}); }
  void saveAnswers(const std::vector<std::string>&, const std::string&) override {}
  void setSurveyUpdatesCallback(std::function<void(const orvik::OrvikSurvey&)>) override {}
  void requestPermissionFor(orvik::sdk::OrvikEmbeddedUIElementPermissionRequestType,
                            std::function<void(bool)>) override {}
  void loginFacebookWithCompletion(SuccessCompletion) override {}
  void loginGoogleWithCompletion(SuccessCompletion) override {}
  void loginAppleWithCompletion(SuccessCompletion) override {}
  void loginEmailWithCompletion(const std::string&, const std::string&, SuccessCompletion) override {}
};

/// Records the project lifecycle calls in order ("archive <id>", "prepare <id> <local id>").
class OnboardingProjectStore final : public ProjectStore {
 public:
  const Records& records() const override { return records_.get(); }
  platform::Publisher<Records> recordsPublisher() const override { return records_.publisher(); }
  void prepareProjectForPlay(const std::string& id, const std::optional<std::string>& localId) override {
    calls.push_back("prepare " + id + " " + localId.value_or("-"));
  }
  void archiveProject(const std::string& id) override { calls.push_back("archive " + id); }
  std::vector<std::string> calls;

 private:
  platform::Published<Records> records_{Records{}};
};

/// Answers the posts of `available` among those asked for, or throws when `fails` is set.
class OnboardingPostsBridge final : public MurraBridge {
 public:
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string> ids,
                                                                 double timeout) override {
    asked.push_back(timeout);
    ++answering;
    struct Answered {
      int& answering;
      ~Answered() { --answering; }
    } answered{answering};
    // Held: an answer that has not come yet (virtual time does not reach it unless moved).
    if (holds) co_await platform::sleep(std::chrono::hours(1));
    if (fails) throw std::runtime_error("the community service is unreachable");
    std::vector<DotwellPost> out;
    for (const auto& id : ids) {
      for (const auto& post : available) {
        if (post.remoteId == id) out.push_back(post);
      }
    }
    co_return out;
  }
  void rememberNativeCreatedProject(const std::string&) override {}
  std::string createProjectFromMlResult(const std::string&, const DrawingRaw&, const std::string&,
                                        const std::string&) override {
    return {};
  }
  void executeProjectCreate(const std::string&, const std::string&, const std::string&) override {}

  std::vector<DotwellPost> available;
  std::vector<double> asked;
  bool fails = false;
  bool holds = false;
  /// Fetches that have begun and not ended (a cancelled one ends too).
  int answering = 0;
};

/// A small drawing posted under `id`, with the local id "local-<id>".
inline DotwellPost onboardingPost(const std::string& id) {
  DotwellPost post;
  post.localId = "local-" + id;
  post.remoteId = id;
  post.type = "pixel_drawing";
  post.drawings = {
      DrawingRaw{id, std::nullopt, {{"1", "#FF0000"}, {"2", "#00AA00"}}, {{1, 2, 1}, {2, 1, 2}, {1, 1, 2}}}};
  return post;
}

/// The ids of the eight onboarding posts, in table order.
inline std::vector<std::string> onboardingPostIds() {
  std::vector<std::string> ids;
  for (const auto& entry : OnboardingPickView::onboardingEntries()) ids.emplace_back(entry.postId);
  return ids;
}

/// Keeps the log lines that start with `prefix`.
class OnboardingLogLines {
 public:
  explicit OnboardingLogLines(std::string prefix) : prefix_(std::move(prefix)) {
    platform::setLogSink([this](const platform::LogRecord& r) {
      std::lock_guard lock(mutex_);
      if (r.message.rfind(prefix_, 0) == 0) lines_.push_back(r.message);
    });
  }
  ~OnboardingLogLines() { platform::setLogSink({}); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::string prefix_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class OnboardingViewFixture : public ShellViewFixture {
 protected:
  void SetUp() override {
    const auto appPackage = platform::Bundle::main().resourcePath();
    ShellViewFixture::SetUp();
    // The previews draw with the app's shaders and tile pictures; the texts stay the test's own.
    for (const char* folder : {"shaders", "images"}) {
      std::filesystem::create_directory_symlink(appPackage / folder, dir / "package" / folder);
    }
    center = std::make_shared<ImmersiveOnboardingCenter>();
    ProjectStore::setShared(store);
    ContentClient::Configuration configuration;
    configuration.bridge = [bridge = bridge] { return std::static_pointer_cast<MurraBridge>(bridge); };
    configuration.defaults = &defaults();
    ContentClient::setShared(std::make_shared<ContentClient>(configuration));
    OnboardingPickView::setGameScreen([this](GameInputs inputs) {
      games.push_back(inputs);
      return platform::ui::decl::AnyView(platform::ui::Color::whiteColor());
    });
  }
  void TearDown() override {
    // The pictures' last frames finish on the GPU, and tell the loop, before the views and the
    // loop go: a frame still drawing at exit freed what the process's statics free again.
    // The view leaves the driver's window now, so its loading task is cancelled while the loop
    // runs: a held fetch's cancellation goes through the content client's queue and back, and the
    // loop must outlive that round trip (going with the fixture, it sometimes left the fetch's
    // frames and the client holding each other).
    if (host) host->removeFromSuperview();
    host.reset();
    loop.runUntil([&] { return bridge->answering == 0; });
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
    ShellViewFixture::TearDown();
    OnboardingPickView::setGameScreen(nullptr);
    ContentClient::setShared(nullptr);
    ProjectStore::setShared(nullptr);
  }
  /// Runs the loop until `done` holds (the content client answers from its own queue).
  template <typename Pred>
  void waitFor(Pred done) {
    loop.runUntil([&] {
      settle();
      return done();
    });
  }

  std::shared_ptr<ImmersiveOnboardingCenter> center;
  std::shared_ptr<OnboardingProjectStore> store = std::make_shared<OnboardingProjectStore>();
  std::shared_ptr<OnboardingPostsBridge> bridge = std::make_shared<OnboardingPostsBridge>();
  /// What each game cover was opened with.
  std::vector<GameInputs> games;
};

}  // namespace dotwell::test
