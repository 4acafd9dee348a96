/*
 * Builds the settings page and times it against the screen's top bar. Opening hides the bar and
 * then slides the page in; closing slides the page out and starts a delayed step that brings the
 * bar back if the page is still closed. During the slide out the two flags therefore disagree:
 * `settingsShown` is already false while the bar is still hidden. The switch changes the model's
 * flag and the stored preference together, then has the model announce the change.
 */
#include <Editor/PixelEditorSettingsPanel.h>
#include <Theme/Palette.h>

#include <Editor/Engine/PixelEditorStore.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/Toggle.h>

#include <chrono>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

// The parameters are taken by value because the coroutine outlives the call to `close` that starts
// it; references would dangle after the first suspension.
platform::Task<void> showChromeLater(std::weak_ptr<PixelEditorScreenModel> weak, decl::Binding<bool> chromeHidden) {
  try {
    co_await platform::sleep(std::chrono::duration_cast<platform::Nanoseconds>(
        std::chrono::duration<double>(PixelEditorSettingsPanel::kSlideSeconds)));
  } catch (...) {
    // Cancelled: decide now, as at the end of the wait.
  }
  // Locked after the wait, so a pending step does not keep a closed editor alive.
  auto model = weak.lock();
  if (!model) co_return;
  // Decided at the end of the wait, not at its start. If the page is closed and reopened 0.1 s
  // later, the check at 0.25 s finds it open and leaves the bar hidden.
  if (!model->settingsShown.get()) chromeHidden.set(false);
}

decl::AnyView settingsText(const std::string& key, double size, FontWeight weight, Color colour) {
  return decl::Text(OverlayStrings::localized(key)).font(AppFont::appRounded(size, weight)).foregroundColor(colour);
}

}  // namespace

void PixelEditorSettingsPanel::open(PixelEditorScreenModel& model, const decl::Binding<bool>& settingsChromeHidden) {
  if (model.settingsShown.get()) return;
  decl::Transaction atOnce;
  atOnce.disablesAnimations = true;
  // The bar's opacity depends on this flag, so inside an animation it would fade; with animations
  // disabled it is gone before the page starts to move.
  decl::withTransaction(atOnce, [&] { settingsChromeHidden.set(true); });
  decl::withAnimation(decl::Animation::easeOut(kSlideSeconds), [&] { model.settingsShown = true; });
}

void PixelEditorSettingsPanel::close(const std::shared_ptr<PixelEditorScreenModel>& model,
                                     const decl::Binding<bool>& settingsChromeHidden) {
  // A second tap during the slide finds the flag already false, so it starts no second wait.
  if (!model || !model->settingsShown.get()) return;
  decl::withAnimation(decl::Animation::easeIn(kSlideSeconds), [&] { model->settingsShown = false; });
  platform::spawn(platform::mainExecutor(), showChromeLater(model, settingsChromeHidden));
}

void PixelEditorSettingsPanel::setAutoSave(PixelEditorScreenModel& model, bool on) {
  model.autoSaveEnabled = on;
  platform::UserDefaults::standard().setBool(PixelEditorScreenModel::kAutoSaveKey, on);
  // Without a draft there is nothing to schedule. Turning the switch off schedules nothing either;
  // it just records the choice.
  if (on && model.draft) PixelEditorStore::shared().scheduleSave(model.draft->id);
  // The flag is not published: announce the change so the switch redraws.
  model.sendChange();
}

decl::AnyView PixelEditorSettingsPanel::body() const {
  const double s = *ds;
  const Color dark = Color::rgb(75, 75, 75), grey = Color::rgb(138, 138, 144);
  const auto m = model.get();
  const auto chrome = settingsChromeHidden;

  // The title and the button row are stacked, not placed side by side, so the title is centred on
  // the full width whatever the button measures. The spacer holds the button at the leading edge.
  auto header = decl::ZStack({settingsText("settings_title", 20 * s, FontWeight::Bold, dark),
                              decl::HStack({decl::AnyView(NavCloseButton(dark, [m, chrome] { close(m, chrome); }))
                                                .accessibilityIdentifier("pixelEditor.settings.close")
                                                .padding(decl::Edges::only(decl::Edge::Leading), 8 * s),
                                            decl::Spacer()})})
                    .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                    .frame(std::nullopt, 54 * s);

  // Reads go to the model each time, so the switch shows the model's flag and keeps no copy of its
  // own.
  decl::Binding<bool> autoSave([m] { return m->autoSaveEnabled; }, [m](bool on) { setAutoSave(*m, on); });
  // The label is offered the row before the flexible space: with an equal share it wrapped
  // ("Enregistrement / auto") in a row with room for it on one line.
  auto row =
      decl::HStack(
          {settingsText("settings_auto_save", 17 * s, FontWeight::Semibold, Color::rgb(31, 36, 48)).layoutPriority(1),
           decl::Spacer(),
           decl::ToggleSwitch(autoSave, {.tint = palette::blue()})
               .accessibilityIdentifier("pixelEditor.settings.autoSave")})
          .padding(platform::ui::EdgeInsets{12 * s, 24 * s, 0, 24 * s});

  // The closing spacer takes the remaining height and keeps the settings at the top of the page.
  return decl::VStack({header,
                       settingsText("settings_saving", 15 * s, FontWeight::Semibold, grey)
                           .padding(platform::ui::EdgeInsets{20 * s, 24 * s, 0, 24 * s}),
                       row,
                       settingsText("settings_auto_save_description", 13 * s, FontWeight::Medium, grey)
                           .padding(platform::ui::EdgeInsets{10 * s, 24 * s, 0, 24 * s}),
                       decl::Spacer()},
                      0, decl::HorizontalAlignment::Leading);
}

}  // namespace dotwell
