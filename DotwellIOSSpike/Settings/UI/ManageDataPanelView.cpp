/*
 * Draws the sheet and carries a deletion from tap to outcome. The button raises the alert flag,
 * the alert's destructive action calls `startDeletion`, and that spawns `runDeletion` on the main
 * run loop, which awaits `deleteMyData` and turns its bool into a toast or a retry panel. The view
 * and the running task share the `working` and `confirmDelete` boxes, so a flag set by one is seen
 * by the other. Within `deleteMyData` the order is fixed: remote profile, local data, sign-out.
 */
#include <Settings/UI/ManageDataPanelView.h>

#include <Settings/UI/SettingsUILog.h>
#include <Settings/UI/SettingsUIServices.h>

#include <Community/MurraBridgeImpl.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <exception>
#include <string>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

Color manageDataLabel() { return Color::rgb(75, 75, 75); }

// Parameters by value: the run keeps its own copy of the panel (its state boxes are shared), so
// it goes on after the panel has closed.
platform::Task<void> runDeletion(ManageDataPanelView panel) {
  // The id ties the later `hide` to this `show`, so it has to be kept across the awaits.
  const std::string overlayId = LoadingPanel::shared().show(ManageDataPanelView::kLoadingTag);
  co_await platform::yield();  // the overlay is drawn before the work starts
  // Stays false when the deletion throws, so an exception and a refused delete end in the same
  // retry branch.
  bool deleted = false;
  try {
    deleted = co_await ManageDataPanelView::deleteMyData();
  } catch (const std::exception& e) {
    settingsUILog().warning("[Settings] the data deletion failed: {}", e.what());
  }
  // Reached after a caught exception too, and placed before the branches so the overlay is gone
  // when the toast or retry panel is presented.
  LoadingPanel::shared().hide(overlayId);
  // Must be cleared before the retry panel is offered: its action calls `startDeletion`, which
  // returns at once while the flag is set.
  panel.working.set(false);
  if (deleted) {
    (*panel.dismiss)();
    PanelCenter::shared().presentValidationToast(
        OverlayStrings::localized("settings_manage_data_delete_result_success"));
    // The callback may be empty, and calling an empty `std::function` throws, hence the test.
    if (panel.onDeleted) panel.onDeleted();
  } else {
    // The closure holds its own copy of the panel, so a retry does not depend on the view still
    // existing. It goes straight to a new run without asking for confirmation again.
    PanelCenter::shared().presentRetryPanel([panel] { panel.startDeletion(); });
  }
}

}  // namespace

// Success is tested first, then the HTTP code of a failure. A failure with code 404 gives true,
// one with 500 gives false and so leads to the retry panel.
bool ManageDataPanelView::deletionSucceeded(const std::optional<ActionStatus>& status) {
  if (status && status->isSucceeded()) return true;
  // The service no longer holds the profile: an earlier deletion went through.
  return failedHttpCode(status) == 404;
}

platform::Task<bool> ManageDataPanelView::deleteMyData() {
  const auto& services = SettingsUIServices::shared();
  auto deleting = services.deleteMyProfile(kDeleteTimeoutSeconds);
  const auto status = co_await std::move(deleting);
  // The gate for everything destructive on the device: local data and the session are touched only
  // below this point.
  if (!deletionSucceeded(status)) {
    settingsUILog().notice("[Settings] the profile was not deleted: nothing local is wiped");
    co_return false;
  }
  SettingsUIServices::shared().deleteAllLocalData();
  auto signingOut = SettingsUIServices::shared().signOut();
  // Awaited, so true is returned, and the success toast shown, after the sign-out has finished.
  co_await std::move(signingOut);
  co_return true;
}

void ManageDataPanelView::startDeletion() const {
  // The check and the set below have no suspension between them, so on the main loop a second call
  // sees the flag already raised and starts nothing.
  if (*working) return;
  working.set(true);
  // `*this` is copied into the task, which is why this const method can start work that outlasts
  // the view value.
  platform::spawn(platform::RunLoop::main().executor(), runDeletion(*this));
}

decl::AnyView ManageDataPanelView::body() const {
  const double s = *ds;
  // The closures below capture this copy rather than `this`, because they can be called after
  // `body` has returned and the view value is gone.
  const auto panel = *this;
  // Layout numbers are design units multiplied by the scale: at a scale of 1.5 this header is 56 *
  // 1.5 = 84 high.
  auto header = decl::ZStack(
                    {decl::Text(OverlayStrings::localized("settings_manage_data_delete_popup_title"))
                         .font(AppFont::appRounded(20 * s, FontWeight::Heavy))
                         .foregroundColor(manageDataLabel()),
                     decl::HStack({decl::AnyView(NavCloseButton(manageDataLabel(), [panel] { (*panel.dismiss)(); }))
                                       .padding(decl::Edges::only(decl::Edge::Leading), 8 * s)
                                       .accessibilityIdentifier("manageData.close"),
                                   decl::Spacer()})})
                    .frame(std::nullopt, 56 * s);
  auto subtitle = decl::Text(OverlayStrings::localized("settings_manage_data_delete_popup_subtitle"))
                      .font(AppFont::appRounded(16 * s, FontWeight::Semibold))
                      .foregroundColor(manageDataLabel())
                      .multilineTextAlignment(platform::ui::TextAlignment::Center)
                      .padding(decl::Edges::horizontal(), 24 * s)
                      .padding(decl::Edges::only(decl::Edge::Top), 20 * s);
  auto note = decl::Text(OverlayStrings::localized("settings_manage_data_delete_popup_note"))
                  .font(AppFont::appRounded(13 * s, FontWeight::Semibold))
                  .foregroundColor(manageDataLabel().withAlpha(0.6))
                  .multilineTextAlignment(platform::ui::TextAlignment::Center)
                  .padding(decl::Edges::horizontal(), 24 * s)
                  .padding(decl::Edges::only(decl::Edge::Bottom), 12 * s);
  auto label = decl::Text(OverlayStrings::localized("settings_manage_data_delete_popup_action"))
                   .textCase(decl::TextCase::Uppercase)
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                   .frame(std::nullopt, 48 * s);
  // A tap merely raises `confirmDelete`; the deletion itself starts from the alert. The button is
  // disabled during a run, in step with the guard in `startDeletion`.
  auto button = decl::AnyView(PixelButton(
                                  {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                  [confirm = confirmDelete] { confirm.set(true); }, label))
                    .disabled(*working)
                    .padding(decl::Edges::horizontal(), 16 * s)
                    .padding(decl::Edges::only(decl::Edge::Bottom), 24 * s)
                    .accessibilityIdentifier("manageData.delete");

  auto content = decl::VStack({header, subtitle, note, decl::Spacer(), button}, 0)
                     .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea());
  // The alert is driven by the `confirmDelete` binding. Its cancel button has an empty action, so
  // choosing it starts nothing.
  content = decl::alert(content,
                        {.title = OverlayStrings::localized("settings_manage_data_delete_confirm_title"),
                         .message = {},
                         .isPresented = confirmDelete.binding(),
                         .text = std::nullopt,
                         .placeholder = {},
                         .buttons = {{OverlayStrings::localized("settings_manage_data_delete_confirm_action"),
                                      platform::ui::AlertActionStyle::Destructive, [panel] { panel.startDeletion(); }},
                                     {OverlayStrings::localized("settings_manage_data_delete_confirm_cancel"),
                                      platform::ui::AlertActionStyle::Cancel,
                                      {}}}});
  content = decl::interactiveDismissDisabled(content, *working);
  return bannerSuppressed(content, BannerSuppressionReason::manageData, true, true)
      .accessibilityIdentifier("manageData.panel");
}

}  // namespace dotwell
