#pragma once
// `EditProfileView`: the full-screen editor of the player's own community profile: the avatar
// (tap to pick a new picture), the user name, save, and logout behind a confirmation. Saving sends
// only what changed (nothing at all closes the screen); a taken name is shown under the field, any
// other failure as the app's error notification, and the edits stay for another try. Logout lets
// the community library send what it still holds (at most `kPendingActionsWaitSeconds`), erases
// its local data, then signs the account out; the screen closes only once signed out.
//
// The temporary JPEG of a picked picture belongs to the screen: a newer pick and the screen's
// going remove it. Main run loop.
#include <Profile/ProfileView.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <memory>
#include <optional>
#include <string>

namespace dotwell {

struct EditProfileView : platform::ui::decl::View<EditProfileView> {
  static constexpr double kPendingActionsWaitSeconds = 5;

  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::ObservedObject<platform::ui::decl::ObservableObject> changes;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::State<std::string> username;
  platform::ui::decl::State<bool> confirmLogout{false};
  platform::ui::decl::State<bool> pickSource{false};
  platform::ui::decl::State<std::optional<platform::ui::Image>> pickedImage;
  platform::ui::decl::State<std::optional<std::string>> pickedJpegPath;
  platform::ui::decl::State<std::optional<std::string>> usernameError;
  platform::ui::decl::State<bool> saving{false};
  platform::ui::decl::State<std::shared_ptr<AvatarFileSlot>> pickedFile;

  EditProfileView();
  platform::ui::decl::AnyView body() const;

  bool hasChanges() const;
  void save() const;
  void logout() const;
  void handlePickedAvatar(const platform::ui::Image& image) const;
};

}  // namespace dotwell
