/*
 * Draws a black splash with an optional spinner and hosts it edge to edge inside a view
 * controller. The load callbacks change one shared flag and then install a fresh root view, whose
 * body reads the flag through a binding to decide whether the spinner is there.
 */
#include <OrvikPublishingSDK/SplashScreen.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Views/Constraint.h>

namespace orvik {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView SplashScreenView::body() const {
  std::vector<decl::AnyView> layers{decl::AnyView(Color::black()).ignoresSafeArea()};
  // Pushed after the black layer so the stack draws it on top; with the flag false, black is the
  // only layer.
  if (isLoading.get()) layers.push_back(decl::ProgressView({.tint = Color::whiteColor()}));
  return decl::ZStack(std::move(layers)).accessibilityIdentifier("orvik.splash");
}

DefaultLoaderViewController::DefaultLoaderViewController() = default;

void DefaultLoaderViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  hosting_ = std::make_shared<decl::HostingController>(splashView());
  addChild(hosting_);
  const auto& hosted = hosting_->view();
  // Otherwise the autoresizing mask would become constraints of its own and clash with the four
  // edge constraints below.
  hosted->setTranslatesAutoresizingMaskIntoConstraints(false);
  view()->addSubview(hosted);
  platform::ui::Constraint::activate({
      hosted->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
      hosted->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
      hosted->topAnchor().constraintEqualTo(view()->topAnchor()),
      hosted->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
  });
  hosting_->didMoveToParent(this);
}

decl::AnyView DefaultLoaderViewController::splashView() const {
  // Held weakly, so a splash that outlives this controller reads false and ignores writes instead
  // of keeping the flag alive.
  std::weak_ptr<bool> weakFlag = isLoading_;
  return SplashScreenView(decl::Binding<bool>(
      [weakFlag] {
        auto flag = weakFlag.lock();
        return flag && *flag;
      },
      [weakFlag](bool value) {
        if (auto flag = weakFlag.lock()) *flag = value;
      }));
}

// Before the view loads there is no hosting controller: only the flag changes, and viewDidLoad
// builds the splash from it.
void DefaultLoaderViewController::setLoading(bool loading) {
  platform::assertOnMainLoop();
  *isLoading_ = loading;
  // The binding is read when the splash rebuilds: a new root makes it rebuild now.
  if (hosting_) hosting_->setRootView(splashView());
}

void DefaultLoaderViewController::onLoadStarted() { setLoading(true); }

void DefaultLoaderViewController::onLoadSuccessWithCompletion(std::function<void()> completion) {
  setLoading(false);
  if (completion) completion();
}

}  // namespace orvik
