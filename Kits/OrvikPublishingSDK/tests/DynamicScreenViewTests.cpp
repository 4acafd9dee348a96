// A placement's screen presented over a view while a flag holds: a load that fails hands the
// app's loader the error and a close action, whose use ends the screen and takes the cover away;
// and the view-controller reader's once-only rule.
#include "FacadeTestSupport.h"

#include <OrvikPublishingSDK/OrvikLaunchView.h>

#include <DynamicScreen/DynamicScreenWireframe.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/ViewController.h>

#include <stdexcept>

namespace orvik {
namespace {

using namespace orvik::facadetest;
namespace decl = platform::ui::decl;

/// A screen whose load fails at once: it tells its loader, and (where dismissal is allowed) gives
/// the loader a close action that ends the screen, as the renderer does.
class FailingScreens {
 public:
  FailingScreens() {
    DynamicScreenWireframe::setModuleFactory([this](DynamicScreenModuleRequest request) {
      requests.push_back(request.placementKey);
      auto screen = std::make_shared<platform::ui::ViewController>();
      auto loader = request.loader;
      loaders.push_back(loader);
      loader->onLoadStarted();
      loader->onLoadError(std::make_exception_ptr(std::runtime_error("no page")), [this] { ++retries; });
      if (request.allowDismiss)
        loader->showCloseButtonWithCloseAction(
            [screen, handler = request.dismissHandler] { handler(screen, false, false); });
      return screen;
    });
  }
  ~FailingScreens() { DynamicScreenWireframe::setModuleFactory(nullptr); }
  std::vector<std::string> requests;
  std::vector<std::shared_ptr<DynamicScreenLoader>> loaders;
  int retries = 0;
};

/// The presentation flag a screen's owner keeps: its changes rebuild the owner.
class PresentedFlag final : public decl::ObservableObject {
 public:
  PresentedFlag() { observe(on); }
  platform::Published<bool> on{false};
};

struct PresentingView : decl::View<PresentingView> {
  decl::ObservedObject<PresentedFlag> flag;
  OrvikLoaderBuilder loader;
  PresentingView(std::shared_ptr<PresentedFlag> f, OrvikLoaderBuilder l) : flag(std::move(f)), loader(std::move(l)) {}
  decl::AnyView body() const {
    auto model = flag.get();
    const decl::Binding<bool> binding([model] { return model->on.get(); },
                                      [model](bool value) { model->on.set(value); });
    return dynamicScreen(decl::AnyView(decl::Text("under the cover")), binding, "QRZ#promo", true, loader);
  }
};

class DynamicScreenViewTest : public FacadeInitializationTests {
 protected:
  void SetUp() override {
    FacadeInitializationTests::SetUp();
    initializeWithDoubles("authorized");
    Orvik::setRemoteImageLoader(std::make_shared<LaunchImageLoader>());
    driver_ = std::make_unique<platform::ui::TestDriver>(loop_);
  }
  void TearDown() override {
    driver_.reset();
    FacadeInitializationTests::TearDown();
  }
  std::unique_ptr<platform::ui::TestDriver> driver_;
};

TEST_F(DynamicScreenViewTest, ALoadErrorShowsTheCloseButtonAndClosingTakesTheCoverAway) {
  FailingScreens screens;
  auto flag = std::make_shared<PresentedFlag>();
  const OrvikLoaderBuilder loader = [](std::shared_ptr<OrvikLoaderViewModel>) {
    return decl::AnyView(decl::Text("app loader")).accessibilityIdentifier("test.loader");
  };
  auto host = std::make_shared<decl::HostingController>(decl::AnyView(PresentingView(flag, loader)));
  driver_->install(host);
  driver_->settle();
  EXPECT_TRUE(screens.requests.empty()) << "no screen while the flag is false";

  flag->on.set(true);
  driver_->advance(0.6);
  ASSERT_EQ(screens.requests, std::vector<std::string>{"QRZ#promo"});
  ASSERT_EQ(screens.loaders.size(), 1u);
  auto adapter = std::dynamic_pointer_cast<DynamicScreenLoaderViewAdapter>(screens.loaders[0]);
  ASSERT_TRUE(adapter) << "the app's loader builder serves as the screen's loader";
  const auto loaderModel = adapter->viewModel();
  EXPECT_TRUE(std::holds_alternative<OrvikLoaderViewModel::LoadError>(loaderModel->state.get()));
  const auto* close = std::get_if<OrvikLoaderViewModel::Visible>(&loaderModel->closeButtonState.get());
  ASSERT_NE(close, nullptr) << "a dismissible screen's loader gets a close action";

  close->closeAction();
  EXPECT_FALSE(flag->on.get()) << "the screen's end sets the flag back";
  driver_->advance(0.6);
  flag->on.set(true);
  driver_->advance(0.6);
  EXPECT_EQ(screens.requests.size(), 2u) << "presenting again makes a new screen: the cover had gone";
  EXPECT_EQ(screens.retries, 0);
}

TEST_F(DynamicScreenViewTest, TheReaderReportsOnlyTheFirstHostingController) {
  std::vector<platform::ui::ViewController*> resolved;
  const auto reader = [&resolved] {
    return decl::AnyView(
        ViewControllerReaderModifier(decl::AnyView(decl::Text("read")),
                                     [&resolved](platform::ui::ViewController& host) { resolved.push_back(&host); }));
  };
  auto first = std::make_shared<decl::HostingController>(reader());
  driver_->install(first);
  driver_->settle();
  ASSERT_EQ(resolved.size(), 1u);
  EXPECT_EQ(resolved[0], first.get()) << "the controller hosting the view";
  // Later passes keep the one resolver: it never calls again.
  driver_->advance(0.5);
  EXPECT_EQ(resolved.size(), 1u);
}

}  // namespace
}  // namespace orvik
