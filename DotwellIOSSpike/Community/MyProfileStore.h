#pragma once
// The signed-in user's community profile for the screens, with a three-state summary: not
// signed in (`anonymous`), signed in without a named profile (`noProfile`), signed in with one
// (`complete`). It follows the account: a sign-in fetches the profile (under the loading panel)
// and then all of the user's projects; a sign-out drops the profile. It also creates and edits
// the profile, uploading an avatar first when one is given, and proposes generated user names.
//
// Fetches: at most one runs; a new one cancels the previous, and a cancelled fetch changes
// nothing when it resumes. `fetchGeneration` only grows; a finishing fetch clears its task only
// while it is still the latest. After every local refresh, `state` is `complete` exactly when
// `profile` is present, and `profile` is present only while signed in.
//
// Lives on the main run loop.
#include <Community/Account.h>
#include <Community/MyProfileBridge.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

class MyProfileStore final : public platform::ui::decl::ObservableObject,
                             public std::enable_shared_from_this<MyProfileStore> {
 public:
  enum class ProfileState { anonymous, noProfile, complete };

  static constexpr std::string_view kUsernamePrefix = "RozudOvezid";
  static constexpr std::string_view kUsernameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

  /// Created on first use over the installed bridge and `Account::shared()`: after the bridge's
  /// bootstrap.
  static MyProfileStore& shared();
  static std::shared_ptr<MyProfileStore> sharedPointer();
  static void setShared(std::shared_ptr<MyProfileStore> store);

  /// Subscribes to my profile and to the account, then refreshes (see the header comment).
  static std::shared_ptr<MyProfileStore> make(std::shared_ptr<MyProfileBridge> bridge,
                                              std::shared_ptr<Account> account);

  platform::Published<std::optional<DotwellProfile>> profile;
  platform::Published<ProfileState> state{ProfileState::anonymous};

  platform::Task<ProfileUpdateResult> createProfile(std::string username, std::optional<std::string> picturePath);
  /// An absent user name keeps the current one; without a picture the current one stays.
  platform::Task<ProfileUpdateResult> editProfile(std::optional<std::string> username,
                                                  std::optional<std::string> picturePath);

  /// The URL of the profile picture whose file entry is `pictureFileId` (see MyProfileBridge).
  platform::Task<std::optional<std::string>> avatarURL(std::string pictureFileId);

  /// "RozudOvezid" and `length` characters drawn uniformly (unbiased) from A-Z and 0-9 with the
  /// system's cryptographic generator. Throws std::invalid_argument for a negative length.
  static std::string generateUsername(int length);

  std::uint64_t fetchGeneration() const { return fetchGeneration_; }
  bool isFetching() const { return fetchTask_.has_value(); }

  MyProfileStore(std::shared_ptr<MyProfileBridge> bridge, std::shared_ptr<Account> account);

 private:
  void applyLocalProfile();
  void handleAccountChange();
  void refresh(bool showLoading, bool syncProjects);
  static platform::Task<void> runFetch(std::weak_ptr<MyProfileStore> weak, std::uint64_t generation, bool showLoading,
                                       bool syncProjects);
  platform::Task<MyProfileFetchResult> fetchProfileAndProjects(bool syncProjects);
  void offerRetry(bool syncProjects);
  void cancelFetch();

  std::shared_ptr<MyProfileBridge> bridge_;
  std::shared_ptr<Account> account_;
  std::vector<platform::AnyCancellable> cancellables_;
  std::optional<platform::TaskHandle<void>> fetchTask_;
  bool lastSignedInState_ = false;
  std::uint64_t fetchGeneration_ = 0;
};

}  // namespace dotwell
