#pragma once
// The settings screen: a fixed header with the title and a close button over a scrolling list of
// rows: four switches bound to the settings store (music, sounds, vibrations, drawing
// animations), the confidentiality section with the manage-data link (only while the community
// profile is complete) and the two pages (privacy policy, terms of use).
//
// `SettingsView` sizes the screen for the device (tablets: design scale from the height and a
// centred column 168·ds narrower than the screen; phones: from the width, full width) and puts
// the scale and the screen size into the environment of `SettingsContent`, which draws and reacts:
// every switch change clicks (the click is dropped while sound effects are off, so turning them
// off is silent), turning haptics on also taps; baby mode closes the screen, when it is shown and
// whenever it turns on; a successful deletion in the manage-data sheet closes the screen and
// selects the catalog tab. The screen closes through `onClose` when given, else the environment's
// dismiss action.
//
// Built and used on the main loop.
#include <Settings/UI/ChangeWatch.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <functional>
#include <memory>
#include <string_view>

namespace dotwell {

/// The screen's design scale and content width for a screen of `screen` points.
struct SettingsLayout {
  double ds = 1;
  double contentWidth = 375;
};
SettingsLayout settingsLayout(platform::ui::Size screen);

struct SettingsView : platform::ui::decl::View<SettingsView> {
  std::function<void()> onClose;

  explicit SettingsView(std::function<void()> onClose = nullptr) : onClose(std::move(onClose)) {}
  platform::ui::decl::AnyView body() const;
};

struct SettingsContent : platform::ui::decl::View<SettingsContent> {
  std::function<void()> onClose;
  platform::ui::decl::ObservedObject<ChangeWatch> watch;
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::State<bool> showManageData{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit SettingsContent(std::function<void()> onClose);

  /// Runs `onClose`, else the dismiss action.
  void close() const;
  /// Opens the page at `path` under the pages' origin, when that address is an allowed one.
  static void openPage(std::string_view path);
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
