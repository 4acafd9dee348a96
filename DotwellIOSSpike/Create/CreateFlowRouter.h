#pragma once
// Which screen the create tab shows: its hub or one of the three ways of making a picture (the
// AI generation screen, the photo screen, the new draft sheet). One shared router outlives the
// views, so rebuilding the tab keeps its screen; the hub's cards move it to a destination, each
// destination's back action and the closing pixel editor move it back to the hub. While a
// destination shows, the app's bottom bar is hidden (`setNavBarHiddenSink`, the app router's
// flag, installed by the shell).
//
// The AI generation screen belongs to another role: the shell installs its factory
// (`setAIGenerationScreen`); until then a plain stand-in with a back button shows.
//
// Lives on the main run loop.
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>

namespace dotwell {

enum class CreateSubScreen : int { hub = 0, aiGeneration = 1, photoToPixel = 2, newDraft = 3 };

/// The screen of a raw value; none outside 0 … 3.
std::optional<CreateSubScreen> createSubScreenFromRaw(int raw);

class CreateFlowRouter : public platform::ui::decl::ObservableObject {
 public:
  using ScreenFactory = std::function<platform::ui::decl::AnyView(std::function<void()> onBack)>;

  static CreateFlowRouter& shared();
  static std::shared_ptr<CreateFlowRouter> sharedPointer();
  /// A fresh router for the next `shared()` (tests); the installed sink and factory stay.
  static void resetShared();

  CreateFlowRouter();

  platform::Published<CreateSubScreen> screen{CreateSubScreen::hub};
  /// True when the last move went to a destination, false when it went to the hub.
  platform::Published<bool> forward{true};

  /// Sets `forward`, then `screen`, then the bar's hidden flag, each published even when
  /// unchanged.
  void show(CreateSubScreen to);

  /// Where `show` tells whether the bottom bar hides (the app router's flag).
  static void setNavBarHiddenSink(std::function<void(bool)> sink);
  /// The AI generation screen, made with its back action; nullptr: the stand-in.
  static void setAIGenerationScreen(ScreenFactory factory);
  /// The AI generation screen for `onBack` (the installed one, else the stand-in).
  static platform::ui::decl::AnyView aiGenerationScreen(std::function<void()> onBack);
};

}  // namespace dotwell
