// The bridge's profile operations: my profile and other profiles read and observed, my profile
// fetched and updated through awaited actions, the avatar uploaded through the library's remote
// files, and the URL of a profile picture.
#include <Community/MurraBridgeImpl.h>

#include <Community/BridgeLibrary.h>
#include <Community/CommunityValues.h>
#include <MurraKitExtension/MurraStateReaders.h>
#include <MurraKitExtension/ActionStatus.h>
#include <MurraKitExtension/MurraCollectionBuilders.h>
#include <Community/BridgeRace.h>
#include <Community/CommunityLog.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Storage/Container.h>

#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>
#include <v2/ios/MurraKitRemoteFileEntry.h>
#include <v2/ios/MurraKitRemoteFileWrappers.h>

#include <filesystem>

namespace dotwell {

namespace library = bridge_library;

namespace {

// Used for both the fetch and the update of my profile.
constexpr double kProfileActionTimeoutSeconds = 30;
// Creating the entry and uploading it are timed separately, so an avatar upload can take up to 5 +
// 30 = 35 seconds before it gives up.
constexpr double kCreateFileEntryTimeoutSeconds = 5;
constexpr double kUploadTimeoutSeconds = 30;
constexpr double kPictureEntryTimeoutSeconds = 6;

// The library keeps the user's own profile under a fixed local id, so my profile is read through
// the same calls as any other profile.
MurraLocalId myProfileLocalId() { return MurraKitMurraProfileCompanion::shared().MY_PROFILE_LOCAL_ID(); }

/// The worker of one avatar upload: the library's file calls run on its own serial queue, never
/// on the main loop. A new one per upload.
struct AvatarFileWorker {
  std::shared_ptr<MurraKitRemoteFileSystemWrapper> fileSystem;
  std::shared_ptr<MurraKitRemoteFileUploaderWrapper> uploader;
  platform::SerialQueue queue{"com.velloro.dotwell.avatar-file-entry"};
};

// Registers the picture as a file entry and gives the entry's local id. The call runs on the
// worker's queue while the main loop waits for whichever comes first, its answer or the time-out.
// No cleanup is set, so a call that is too late runs on, holding what it needs through its
// captures.
platform::Task<std::optional<std::string>> createAvatarFileEntry(std::shared_ptr<AvatarFileWorker> worker,
                                                                 std::string jpegPath, double timeoutSeconds) {
  using Race = bridge_race::MainLoopRace<std::optional<std::string>>;
  std::function<void(std::shared_ptr<Race>)> create = [worker, jpegPath](std::shared_ptr<Race> race) {
    worker->queue.post([worker, jpegPath, race] {
      std::optional<std::string> id;
      // The exception must not leave the queue's job. It is logged and the race is finished with
      // no id, so a failure is answered at once instead of after the whole time-out.
      try {
        id = worker->fileSystem->createFileEntryLocalPath(jpegPath, "jpg").localId().value;
      } catch (const std::exception& e) {
        communityLog().error("[MurraBridge] avatar file entry not created: {}", e.what());
      }
      race->finishFromAnyThread(std::move(id));
    });
  };
  co_return co_await bridge_race::raceOnMainLoop<std::optional<std::string>>(std::move(create), timeoutSeconds,
                                                                             std::nullopt);
}

// Starts the upload on the worker's queue and waits for the library's completion callback. The
// answer is true only if that callback brings a remote id; its exception is not looked at, so a
// failed upload and a time-out look the same to the caller.
platform::Task<bool> uploadAvatarEntry(std::shared_ptr<AvatarFileWorker> worker, std::string fileEntryId,
                                       double timeoutSeconds) {
  using Race = bridge_race::MainLoopRace<bool>;
  std::function<void(std::shared_ptr<Race>)> upload = [worker, fileEntryId](std::shared_ptr<Race> race) {
    worker->queue.post([worker, fileEntryId, race] {
      worker->uploader->uploadRemoteFileFileEntryId(
          murra::v2::models::LocalId{fileEntryId}, "avatar.jpg", "image/jpeg",
          [race](std::optional<murra::v2::models::RemoteId> remoteId, std::exception_ptr) {
            // The thread of the callback is not assumed here, hence the variant of finish that may
            // be called from any thread.
            race->finishFromAnyThread(remoteId.has_value());
          });
    });
  };
  co_return co_await bridge_race::raceOnMainLoop<bool>(std::move(upload), timeoutSeconds, false);
}

// Takes the first value of an observed flow and then stops observing. Unlike the upload steps,
// this runs wholly on the main loop, which is why the reader calls plain `finish`.
platform::Task<std::optional<MurraKitRemoteFileEntry>> firstFileEntry(
    std::shared_ptr<MurraKitRemoteFileSystemWrapper> fileSystem, std::string fileEntryId, double timeoutSeconds) {
  using Race = bridge_race::MainLoopRace<std::optional<MurraKitRemoteFileEntry>>;
  std::function<void(std::shared_ptr<Race>)> observe = [fileSystem, fileEntryId](std::shared_ptr<Race> race) {
    auto flow = fileSystem->getFileEntryLocalId(murra::v2::models::LocalId{fileEntryId});
    // The flow and the race are parameters, not captures: the lambda object is gone once `observe`
    // returns, while the coroutine frame keeps its parameters until the reader ends.
    auto reader = [](platform::Flow<MurraKitRemoteFileEntry> entries, std::shared_ptr<Race> r) -> platform::Task<void> {
      try {
        auto entry = co_await entries.first();
        r->finish(std::move(entry));
      } catch (const std::exception&) {
        // Cancelled when the wait was decided, or a flow that ended empty: the time-out answers.
      }
    };
    auto handle = platform::spawn(platform::mainExecutor(), reader(std::move(flow), race));
    // Ends the observation when the race is decided; without it, a reader whose flow has sent
    // nothing would go on waiting after the time-out.
    race->setCleanup([handle]() mutable { handle.cancel(); });
  };
  co_return co_await bridge_race::raceOnMainLoop<std::optional<MurraKitRemoteFileEntry>>(std::move(observe),
                                                                                         timeoutSeconds, std::nullopt);
}

ProfileUpdateResult updateResultOf(const std::optional<ActionStatus>& status) {
  if (status && status->isSucceeded()) return ProfileUpdateResult::updated;
  // An empty code never equals 409, so a time-out or a failure without an HTTP code falls through
  // to `failed`. Only a conflict reported by the service is read as a taken name.
  if (failedHttpCode(status) == 409) return ProfileUpdateResult::usernameTaken;
  return ProfileUpdateResult::failed;
}

// None held is the empty profile; so is one the service has not answered yet (no remote id: only
// pending edits of a profile that was never fetched).
DotwellProfile storedProfileOrEmpty(const std::optional<MurraKitMurraProfile>& profile) {
  if (!profile || profile->remoteId() == MurraKitMurraRemoteIdCompanion::shared().INVALID()) return DotwellProfile{};
  return fromCommunityProfile(*profile);
}

}  // namespace

// Reads the stored state only; `fetchMyProfile` is what asks the service.
DotwellProfile MurraBridgeImpl::myProfile() {
  recordRead("my_profile");
  return storedProfileOrEmpty(readers().profile(myProfileLocalId()).data);
}

DotwellProfile MurraBridgeImpl::profileByLocalId(const std::string& profileId) {
  recordRead("profile");
  return storedProfileOrEmpty(readers().profile(MurraLocalId(profileId)).data);
}

// Applies the same rule as `myProfile`, so a subscriber gets an empty profile, not silence, when a
// state arrives without a fetched one.
platform::Publisher<DotwellProfile> MurraBridgeImpl::myProfilePublisher() {
  return publishers()
      .profile(myProfileLocalId())
      ->publisher()
      .map([](const MurraEntityData<MurraKitMurraProfile>& state) { return storedProfileOrEmpty(state.data); })
      .receiveOn(platform::mainExecutor());
}

// Signals a change of identity, not of content. Remote ids a, a, b give two values, and an edited
// biography gives none. The value tells whether the profile stored at that moment has a username.
platform::Publisher<bool> MurraBridgeImpl::profileChangePublisher() {
  // Held weakly so that a subscription does not keep the bridge alive; once the bridge is gone the
  // value is false.
  std::weak_ptr<MurraBridgeImpl> weak = shared_from_this();
  return myProfilePublisher()
      .map([](const DotwellProfile& profile) { return profile.remoteId; })
      .removeDuplicates()
      .map([weak](const std::string&) {
        auto self = weak.lock();
        return self && !self->myProfile().username.empty();
      });
}

platform::Task<MyProfileFetchResult> MurraBridgeImpl::fetchMyProfile() {
  auto action = std::make_shared<MurraKitActionProfileActionGetProfileForLocalId>(myProfileLocalId());
  const auto status = co_await executeAndWait(std::move(action), kProfileActionTimeoutSeconds);
  if (status && status->isSucceeded()) {
    // Success alone is not enough: a profile without a username counts as missing, the same answer
    // as a 404. A time-out is reported as `failed`, so callers can tell "no profile" from "not
    // known".
    co_return myProfile().username.empty() ? MyProfileFetchResult::missing : MyProfileFetchResult::found;
  }
  if (failedHttpCode(status) == 404) co_return MyProfileFetchResult::missing;
  co_return MyProfileFetchResult::failed;
}

std::string MurraBridgeImpl::preferredLanguage() {
  const auto& code = platform::DeviceProfile::current().languageCode;
  return code.empty() ? std::string("en") : code;
}

platform::Task<ProfileUpdateResult> MurraBridgeImpl::updateMyProfile(std::string username,
                                                                     std::optional<std::string> pictureFileId,
                                                                     std::string biography) {
  std::optional<MurraLocalId> picture;
  // A picture is named by the local id of its file entry, the kind of id `uploadAvatar` returns.
  if (pictureFileId) picture.emplace(*pictureFileId);
  // The username fills the first two arguments, and the language is taken from the device rather
  // than from the caller.
  auto action = std::make_shared<MurraKitActionProfileActionUpdateMyProfile>(username, username, picture, biography,
                                                                             preferredLanguage());
  const auto status = co_await executeAndWait(std::move(action), kProfileActionTimeoutSeconds);
  co_return updateResultOf(status);
}

bool MurraBridgeImpl::isAcceptableAvatarFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  // A link could point anywhere: only a regular file itself is taken.
  if (!fs::is_regular_file(fs::symlink_status(file, error)) || error) return false;
  const auto size = fs::file_size(file, error);
  // The limit is inclusive: 10485760 bytes pass, one more is refused.
  if (error || size > kMaxAvatarBytes) return false;
  fs::path root;
  try {
    root = fs::weakly_canonical(platform::Container::shared().root());
  } catch (const std::exception&) {
    return false;
  }
  // Resolves links in the parent folders too. Both paths are made canonical, so a container root
  // that is itself reached through a link still matches.
  const auto canonical = fs::weakly_canonical(file, error);
  if (error) return false;
  const auto relative = canonical.lexically_relative(root);
  // With the root /c/app, the file /c/app/tmp/a.jpg becomes tmp/a.jpg and is accepted, while
  // /c/other/a.jpg becomes ../other/a.jpg and is refused. An empty result means the paths have no
  // relation that can be expressed.
  return !relative.empty() && *relative.begin() != "..";
}

// Checks the file, creates its entry, then uploads that entry; each step needs the one before it.
// The caller gets the entry's local id only after the library has reported a remote id for it.
platform::Task<std::optional<std::string>> MurraBridgeImpl::uploadAvatar(std::string jpegPath) {
  if (!isAcceptableAvatarFile(jpegPath)) {
    communityLog().error("[MurraBridge] avatar refused: not a regular file of at most 10 MB inside the app's folder");
    co_return std::nullopt;
  }
  auto worker = std::make_shared<AvatarFileWorker>();
  // The library's handles are fetched here on the main loop; only the calls made on them move to
  // the worker's queue.
  worker->fileSystem = manager_->remoteFileSystem();
  worker->uploader = manager_->advancedFeatures()->remoteFileUploader();
  const auto fileEntryId = co_await createAvatarFileEntry(worker, jpegPath, kCreateFileEntryTimeoutSeconds);
  if (!fileEntryId) co_return std::nullopt;
  const bool uploaded = co_await uploadAvatarEntry(worker, *fileEntryId, kUploadTimeoutSeconds);
  co_return uploaded ? fileEntryId : std::nullopt;
}

platform::Task<std::optional<std::string>> MurraBridgeImpl::profilePictureURL(std::string fileEntryId) {
  const auto entry = co_await firstFileEntry(manager_->remoteFileSystem(), fileEntryId, kPictureEntryTimeoutSeconds);
  if (!entry) co_return std::nullopt;
  if (auto url = manager_->remoteImageUrlProvider()->getUrlRemoteFileEntry(*entry)) co_return url;
  if (entry->readOnlyFilePath()) co_return "file://" + *entry->readOnlyFilePath();
  co_return std::nullopt;
}

}  // namespace dotwell
