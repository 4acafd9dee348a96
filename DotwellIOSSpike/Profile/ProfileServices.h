#pragma once
// What the profile screens take from the rest of the app: the router's baby mode and tab, the
// player's saves, bookmarks and drafts, the community profile and account, and the screens they
// open. `ProfileServices::shared()` reaches the app's shared stores (`ProfileServicesImpl`, with
// the shell's router hooks); tests install a fake. Every member lives on the main run loop.
#include <Community/MyProfileBridge.h>
#include <Community/MyProfileStore.h>
#include <Content/CatalogPost.h>
#include <Content/SaveRecords.h>
#include <Game/GameContent.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

class PixelEditorDraft;

class ProfileServices {
 public:
  virtual ~ProfileServices() = default;

  /// The installed services; the app's (`ProfileServicesImpl`) when none was installed.
  static std::shared_ptr<ProfileServices> shared();
  static void setShared(std::shared_ptr<ProfileServices> services);

  /// Announces every change of what the screens read here.
  virtual std::shared_ptr<platform::ui::decl::ObservableObject> changes() = 0;

  // Router.
  virtual bool babyMode() const = 0;
  /// The current baby mode, then every change.
  virtual platform::Publisher<bool> babyModeChanges() = 0;
  /// Whether the profile tab is selected: now, then every change.
  virtual platform::Publisher<bool> profileTabSelected() = 0;
  virtual void selectCatalog() = 0;

  // The gallery.
  virtual std::vector<ProfileProjectRecord> inProgressProjects() const = 0;
  virtual std::vector<ProfileProjectRecord> completedProjects() const = 0;
  virtual std::vector<CatalogPost> bookmarks() const = 0;
  virtual std::vector<std::shared_ptr<PixelEditorDraft>> drafts() const = 0;
  /// Creates the community project of a draft played from the profile; its id, or none.
  virtual std::optional<std::string> createDraftProject(const std::string& draftId) = 0;
  virtual void sendViewPostFeedback(const std::string& postId) = 0;

  // Community identity.
  virtual bool isSignedIn() const = 0;
  virtual MyProfileStore::ProfileState profileState() const = 0;
  virtual std::optional<DotwellProfile> profile() const = 0;
  virtual platform::Task<ProfileUpdateResult> createProfile(std::string username,
                                                            std::optional<std::string> jpegPath) = 0;
  virtual platform::Task<ProfileUpdateResult> saveEdits(std::optional<std::string> username,
                                                        std::optional<std::string> jpegPath) = 0;
  virtual platform::Task<std::optional<std::string>> avatarURL(std::string pictureFileId) = 0;

  // Logout, in this order: the library's pending actions drained (bounded), its local data
  // erased, the account signed out.
  /// Waits until the community library holds no pending action, at most `timeoutSeconds`.
  virtual platform::Task<void> waitForPendingActions(double timeoutSeconds) = 0;
  virtual void deleteAllLocalData() = 0;
  virtual platform::Task<void> signOut() = 0;

  // Screens opened from the profile.
  virtual platform::ui::decl::AnyView gameScreen(GameInputs inputs) = 0;
  virtual platform::ui::decl::AnyView settingsScreen() = 0;
  virtual platform::ui::decl::AnyView signUpPanel() = 0;
};

/// The shell's part of the app's services (filled by the composition root at start-up; empty
/// members: not in baby mode, the profile tab never selected, no catalog switch).
struct ProfileShellHooks {
  std::function<bool()> babyMode;
  std::function<platform::Publisher<bool>()> babyModeChanges;
  std::function<platform::Publisher<bool>()> profileTabSelected;
  std::function<void()> selectCatalog;
};

/// The app's services over its shared stores.
std::shared_ptr<ProfileServices> makeProfileServices(ProfileShellHooks hooks);

}  // namespace dotwell
