/*
 * Lets the player edit the user name and avatar, save them, or log out, with `body` rebuilt from
 * state that the actions change. A picked image goes through `handlePickedAvatar` into the
 * preview, the upload path and the file slot; `save` reads the name and that path and hands them
 * to a main-loop task. Logout starts from the button's flag, passes the confirmation alert and
 * then runs a task of its own. Both tasks outlive the call that starts them, so they carry copies
 * of what they need, and they close the screen only on success.
 */
#include <Profile/EditProfileView.h>

#include <Overlay/LoadingPanel.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Profile/AvatarJpeg.h>
#include <Profile/AvatarSourcePicker.h>
#include <Profile/ProfileAvatar.h>
#include <Profile/ProfileFeedback.h>
#include <Profile/ProfileServices.h>
#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {
const Color kEditInk = Color::rgb(0x4B, 0x4B, 0x4B);
}

// Seeds the field from the current profile, or with an empty name when there is none; `hasChanges`
// later compares against the profile again, not against this seed.
EditProfileView::EditProfileView()
    : changes(ProfileServices::shared()->changes()),
      username([] {
        const auto profile = ProfileServices::shared()->profile();
        return profile ? profile->username : std::string();
      }()),
      pickedFile(std::make_shared<AvatarFileSlot>()) {}

bool EditProfileView::hasChanges() const {
  const auto profile = ProfileServices::shared()->profile();
  return *username != (profile ? profile->username : std::string());
}

void EditProfileView::handlePickedAvatar(const platform::ui::Image& image) const {
  adoptPickedAvatar(image, **pickedFile, pickedImage, pickedJpegPath);
}

void EditProfileView::save() const {
  // Repeats the condition that disables the button, so a call that arrives during a save starts no
  // second request.
  if (!isValidProfileUsername(*username) || *saving) return;
  usernameError.set(std::nullopt);
  // An absent name stands for an unchanged one: with the profile name "ann" and the field still
  // "ann", a new picture alone gives no name and a path.
  const std::optional<std::string> newName = hasChanges() ? std::optional<std::string>(*username) : std::nullopt;
  if (!newName && !*pickedJpegPath) {
    (*dismiss)();
    return;
  }
  // Set before the task is spawned, so the guard at the top already holds for a second tap in the
  // same turn.
  saving.set(true);
  // The lambda captures nothing: a coroutine's parameters are copied into its frame, while
  // captures would stay in the closure, which is gone once `save` has returned and the task is
  // still suspended.
  auto run = [](EditProfileView view, std::optional<std::string> name,
                decl::DismissAction close) -> platform::Task<void> {
    auto services = ProfileServices::shared();
    auto saving = services->saveEdits(std::move(name), *view.pickedJpegPath);
    const auto result = co_await std::move(saving);
    // Cleared before the result is looked at, so Save works again after either failure; the name
    // and the picture stay in their states for the retry.
    view.saving.set(false);
    switch (result) {
      case ProfileUpdateResult::updated:
        PanelCenter::shared().presentValidationToast(profileText("edit_profile_toast_success"));
        close();
        break;
      case ProfileUpdateResult::usernameTaken:
        profileHeavyTap();
        view.usernameError.set(profileText("error_pop_up_username_taken_title"));
        break;
      case ProfileUpdateResult::failed:
        profileHeavyTap();
        showProfileFailureNotification();
        break;
    }
  };
  platform::spawn(platform::mainExecutor(), run(*this, newName, *dismiss));
}

void EditProfileView::logout() const {
  auto run = [](decl::DismissAction close) -> platform::Task<void> {
    auto services = ProfileServices::shared();
    // What the player did last (a save not yet sent) goes out before the local data is erased.
    const std::string panel = LoadingPanel::shared().show("account-sign-out");
    co_await platform::yield();
    // The wait is bounded to five seconds and nothing is read back from it, so logout goes on to
    // the erase whether or not everything was sent.
    auto draining = services->waitForPendingActions(kPendingActionsWaitSeconds);
    co_await std::move(draining);
    // The panel covers only the wait; it comes down before the erase and the sign-out, by the
    // handle `show` returned.
    LoadingPanel::shared().hide(panel);
    services->deleteAllLocalData();
    auto signingOut = services->signOut();
    co_await std::move(signingOut);
    // A sign-out that left the account signed in has failed: saying nothing would report it as
    // done, so the screen stays and shows the error.
    if (services->isSignedIn()) {
      showProfileFailureNotification();
      co_return;
    }
    close();
  };
  platform::spawn(platform::mainExecutor(), run(*dismiss));
}

decl::AnyView EditProfileView::body() const {
  const double s = *ds;
  const auto profile = ProfileServices::shared()->profile();
  const std::optional<std::string> pictureFileId = profile ? profile->pictureFileId : std::nullopt;
  // A fresh pick counts as a picture even before it is uploaded, so the caption switches from
  // adding to editing at once.
  const bool hasPicture = pickedImage->has_value() || pictureFileId.has_value();

  // The title and the button row are stacked in depth, so the title stays centred over the full
  // width whatever the button's size; the spacer pushes the button to the leading edge. Sizes
  // scale with `s`: at 1.5 the height of 52 becomes 78.
  auto header = decl::ZStack({decl::Text(profileText("edit_profile_title"))
                                  .font(AppFont::appRounded(18 * s, FontWeight::Bold))
                                  .foregroundColor(kEditInk),
                              decl::HStack({decl::AnyView(NavCloseButton(kEditInk, [d = *dismiss] { d(); }))
                                                .accessibilityIdentifier("editProfile.close"),
                                            decl::Spacer()})})
                    .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 52 * s, .maxHeight = 52 * s})
                    .padding(decl::Edges::horizontal(), 8 * s);

  auto avatarLabel = decl::VStack(
      {decl::AnyView(ProfileAvatar(pictureFileId, 96 * s, *pickedImage)),
       decl::Text(profileText(hasPicture ? "complete_profile_edit_photo_button" : "complete_profile_add_photo_button"))
           .font(AppFont::appRounded(15 * s, FontWeight::Bold))
           .foregroundColor(Color::rgb(0x1C, 0xB0, 0xF6))
           .accessibilityIdentifier("editProfile.photoCaption")},
      10 * s);
  auto avatarButton = decl::Button([flag = pickSource] { flag.set(true); }, avatarLabel)
                          .buttonStyle(std::make_shared<PixelPressEffectStyle>(5, true, true))
                          .accessibilityIdentifier("editProfile.avatar");
  auto picker = decl::AnyView(AvatarSourcePicker(
                                  avatarButton, pickSource.binding(),
                                  [view = *this](const platform::ui::Image& image) { view.handlePickedAvatar(image); }))
                    .padding(decl::Edges::only(decl::Edge::Top), 24 * s);
  // An edit clears the error, since the message was about the name that was refused.
  auto field = profileUsernameField(username.binding(), *usernameError, s, "editProfile.username")
                   .onChange<std::string>(*username, [error = usernameError](const std::string&, const std::string&) {
                     error.set(std::nullopt);
                   });
  auto scroll = decl::ScrollView(
      decl::VStack({decl::AnyView(picker), decl::AnyView(field)}, 24 * s).padding(decl::Edges::horizontal(), 16 * s));

  // An unchanged name does not disable the button, because `save` then simply closes the screen or
  // sends the picture alone.
  const bool canSave = isValidProfileUsername(*username) && !*saving;
  auto saveButton = decl::AnyView(PixelButton(
                                      {.variant = PixelButtonVariant::main, .fontSize = 16, .radius = 12},
                                      [view = *this] { view.save(); },
                                      decl::Text(profileUpperText("edit_profile_save_button"))
                                          .frame(decl::FrameBounds{
                                              .maxWidth = decl::kInfinity, .minHeight = 48 * s, .maxHeight = 48 * s})))
                        .disabled(!canSave)
                        .accessibilityIdentifier("editProfile.save")
                        .padding(decl::Edges::horizontal(), 16 * s);
  auto logoutButton = decl::Button(
                          [flag = confirmLogout] {
                            profileLightTap();
                            flag.set(true);
                          },
                          decl::Text(profileUpperText("edit_profile_logout_button"))
                              .font(AppFont::appRounded(15 * s, FontWeight::Bold))
                              .foregroundColor(Color::rgb(0xFF, 0x4B, 0x4B))
                              .frame(decl::FrameBounds{
                                  .maxWidth = decl::kInfinity, .minHeight = 44 * s, .maxHeight = 44 * s}))
                          .buttonStyle(std::make_shared<PixelPressEffectStyle>(5, true, true))
                          .accessibilityIdentifier("editProfile.logout")
                          .padding(platform::ui::EdgeInsets{4 * s, 16 * s, 12 * s, 16 * s});

  // `onDisappear` captures the shared slot rather than the whole view, which is enough to drop the
  // temporary file when the screen goes.
  auto screen = decl::VStack({decl::AnyView(header), decl::AnyView(scroll), decl::AnyView(saveButton),
                              decl::AnyView(logoutButton)},
                             0)
                    .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
                    .onDisappear([slot = *pickedFile] { slot->replace(std::nullopt); })
                    .accessibilityIdentifier("editProfile");
  std::vector<decl::AlertButton> buttons{
      {profileText("logout_confirmation_cancel_button"), platform::ui::AlertActionStyle::Cancel, {}},
      {profileText("logout_confirmation_logout_button"), platform::ui::AlertActionStyle::Destructive,
       [view = *this] { view.logout(); }}};
  return decl::alert(screen, decl::AlertRequest{.title = profileText("logout_confirmation__title"),
                                                .isPresented = confirmLogout.binding(),
                                                .buttons = std::move(buttons)});
}

}  // namespace dotwell
