#pragma once
// The contents of the pixel editor's settings page: a header with the title and the close button,
// and the one setting, auto-save, as a labelled switch with its description. The screen shows
// them as a full-screen page sliding in from the bottom while the model's `settingsShown` holds.
//
// Turning the switch stores the choice under "pixel_editor_auto_save" (the model reads it when an
// editor opens) and, when turned on, schedules one delayed save of the draft so edits made while
// it was off are kept. Closing slides the page out and brings the screen's top bar back a quarter
// second later, unless the page was opened again meanwhile. The delayed step holds the model
// weakly.
//
// Main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

struct PixelEditorSettingsPanel : platform::ui::decl::View<PixelEditorSettingsPanel> {
  static constexpr double kSlideSeconds = 0.25;

  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  /// The screen's flag that hides its top bar.
  platform::ui::decl::Binding<bool> settingsChromeHidden;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  PixelEditorSettingsPanel(std::shared_ptr<PixelEditorScreenModel> model,
                           platform::ui::decl::Binding<bool> settingsChromeHidden)
      : model(std::move(model)), settingsChromeHidden(std::move(settingsChromeHidden)) {}

  /// The settings key of the top bar: hides the bar at once, then slides the page in.
  static void open(PixelEditorScreenModel& model, const platform::ui::decl::Binding<bool>& settingsChromeHidden);
  /// The header's close button: slides the page out; the bar returns 0.25 s later unless the
  /// page is open again by then. Nothing when the page is not open.
  static void close(const std::shared_ptr<PixelEditorScreenModel>& model,
                    const platform::ui::decl::Binding<bool>& settingsChromeHidden);
  /// The switch: stores the choice, and on turning on schedules a save of the draft.
  static void setAutoSave(PixelEditorScreenModel& model, bool on);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
