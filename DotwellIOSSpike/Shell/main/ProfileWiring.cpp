#include "ProfileWiring.h"

#include <Profile/ProfileServices.h>
#include <Profile/ProfileView.h>
#include <Shell/AppRouter.h>
#include <Shell/AppTab.h>

#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Picker/ImagePickerController.h>

namespace dotwell {

void composeProfile() {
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
