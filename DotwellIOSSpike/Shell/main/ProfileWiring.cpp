#include "ProfileWiring.h"

#include <Community/Account.h>
#include <Overlay/ConfirmationView.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/PanelCenter.h>
#include <Profile/ProfileServices.h>
#include <Profile/ProfileView.h>
#include <Shell/AppRouter.h>
#include <Shell/AppTab.h>
#include <Shell/Localization.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Picker/ImagePickerController.h>

namespace dotwell {

namespace {

// The account's session ended (its refresh token refused or lost): the person is asked to sign
// in again. Signing in first leaves the ended session (a sign-out, the account's only way out of
// it), then the profile tab offers the sign-in; their pictures wait on the device meanwhile.
void askToSignInAgain() {
  ConfirmationView panel(Localization::localized("account_session_ended"),
                         Localization::localized("account_sign_in_again"), Localization::localized("button_cancel"),
                         ConfirmStyle::blue, [] {
                           platform::spawn(platform::RunLoop::main().executor(),
                                           [](std::shared_ptr<Account> account) -> platform::Task<void> {
                                             if (account) co_await account->signOut();
                                             AppRouter::shared().select(AppTab::profile);
                                           }(Account::sharedPointer()));
                         });
  PanelCenter::shared().present(OverlayItem::make(true, std::move(panel)));
}

}  // namespace

void composeProfile() {
  Account::setSessionEndedHandler(askToSignInAgain);
  ProfileShellHooks hooks;
  hooks.babyMode = [] { return AppRouter::shared().babyMode.get(); };
  hooks.babyModeChanges = [] { return AppRouter::shared().babyMode.publisher(); };
  hooks.profileTabSelected = [] {
    return AppRouter::shared().tab.publisher().map([](const AppTab& tab) { return tab == AppTab::profile; });
  };
  hooks.selectCatalog = [] { AppRouter::shared().select(AppTab::catalog); };
  ProfileServices::setShared(makeProfileServices(std::move(hooks)));
  // The avatar picker shows the photo library's folder (the one given with --photos, else the
  // person's pictures or the sample photos).
  if (platform::ui::ImagePickerController::photosFolder().empty()) {
    platform::ui::ImagePickerController::setPhotosFolder(platform::media::PhotoLibrary::shared().folder());
  }
}

platform::ui::decl::AnyView profileTabScreen() { return platform::ui::decl::AnyView(ProfileView()); }

}  // namespace dotwell
