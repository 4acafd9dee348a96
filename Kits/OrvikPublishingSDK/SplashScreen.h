#pragma once
// The kit's own splash: a black screen (under the status bar and home indicator too) with the
// platform's white spinner while loading. `SplashScreenView` is the declarative view; the
// `DefaultLoaderViewController` hosts it for the facade's entries that get no loader of theirs.
//
// Main run loop.
#include <OrvikPublishingSDK/DynamicScreenLoaderAdapter.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Views/ViewController.h>

#include <functional>
#include <memory>

namespace platform::ui::decl {
class HostingController;
}

namespace orvik {

struct SplashScreenView : platform::ui::decl::View<SplashScreenView> {
  platform::ui::decl::Binding<bool> isLoading;
  explicit SplashScreenView(platform::ui::decl::Binding<bool> loading) : isLoading(std::move(loading)) {}
  platform::ui::decl::AnyView body() const;
};

class DefaultLoaderViewController final : public platform::ui::ViewController, public OrvikPublishingSDKSplashLoader {
 public:
  DefaultLoaderViewController();
  void viewDidLoad() override;
  /// Shows the spinner.
  void onLoadStarted() override;
  /// Hides the spinner, then calls `completion` at once.
  void onLoadSuccessWithCompletion(std::function<void()> completion) override;
  bool isLoading() const { return *isLoading_; }

 private:
  // Shared with the hosted splash through a binding: a change shows or hides the spinner.
  std::shared_ptr<bool> isLoading_ = std::make_shared<bool>(true);
  platform::ui::decl::AnyView splashView() const;
  void setLoading(bool loading);

  std::shared_ptr<platform::ui::decl::HostingController> hosting_;
};

}  // namespace orvik
