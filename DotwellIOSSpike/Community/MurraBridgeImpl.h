#pragma once
// The app's one object over the community library: made once per process by `bootstrap` (the
// library's dispatchers installed once, the configuration with the app's providers, the object
// graph, the manager kept for the life of the process) and installed with
// `MurraBridge::setShared`. It executes actions, reads and observes community state, and waits
// for outcomes by polling the stored state (BridgePolling.h).
//
// Every executed action and every read leaves a crash-report breadcrumb: the action's class name
// with the phase "queued" (and the outcome for awaited actions), and "murra_last_read" when the
// read's label changes.
//
// Lives on the main run loop. The library's observers call back there; the avatar upload runs
// its library calls on a serial queue of its own.
#include <Community/MyProfileBridge.h>
#include <Content/MurraBridge.h>
#include <MurraKitExtension/ActionStatus.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class MurraKitAction;
class MurraKitMurraConfigApp;
class MurraKitMurraManagerWrapper;
class MurraKitMurraGraph;
class MurraActionStatus;
template <typename T>
class MurraKitCStateFlow;

namespace platform {
class UserDefaults;
}

namespace dotwell {

struct CommunityServiceSettings;
class MurraStateReaders;
class MurraStatePublishers;

/// The HTTP code of a failed status whose error is a network failure.
std::optional<std::int64_t> failedHttpCode(const std::optional<ActionStatus>& status);

class MurraBridgeImpl final : public MurraBridge,
                              public MyProfileBridge,
                              public std::enable_shared_from_this<MurraBridgeImpl> {
 public:
  static constexpr std::string_view kAppId = "dot_well";
  static constexpr std::string_view kFallbackVersion = "5.48.01";
  static constexpr std::string_view kNativeCreatedProjectIdsKey = "native_created_project_ids_v1";
  static constexpr std::string_view kStorageFolder = "murra-kit";

  /// Where the bootstrap builds from; the defaults are the app's own.
  struct Options {
    /// The storage root's parent; default: the container's Documents (created if needed).
    std::optional<std::string> documentsPath{};
    platform::UserDefaults* defaults = nullptr;
    std::shared_ptr<CommunityServiceSettings> services{};
  };

  /// Makes the bridge once per process and installs it; returns at once when it exists. Throws
  /// the failing step's error (the next call builds everything anew). Main run loop.
  static void bootstrap();
  static void bootstrap(const Options& options);
  /// The room a first fill of the library needs on the disk; with less, the bootstrap of a
  /// library without its database yet fails as a full disk (ENOSPC).
  static constexpr std::uintmax_t kFirstFillFreeBytes = 2u * 1024u * 1024u;
  /// The installed bridge when it is this implementation.
  static std::shared_ptr<MurraBridgeImpl> current();
  /// Lets the bridge go: at quit, before the process's statics, and between tests.
  static void releaseShared();
  /// At quit, on the main run loop: stops the library's own work (its actions, performance
  /// reports and downloads, cancelled and joined) and lets the bridge go. What still holds library
  /// objects afterwards reads them only; a second call does nothing.
  static void shutdown();
  /// Before the admin panel's local wipe empties Documents (the library's storage root): stops
  /// the library's queued actions and its file work as `shutdown` does and lets the bridge, with
  /// its hold on the database, go; the app runs on without the library until it is restarted.
  static void haltForLocalWipe();

  /// "CFBundleShortVersionString" of the package, else 5.48.01.
  static std::string appVersion();
  /// The app part of the library's configuration: build type debug (in every build), device
  /// type ios, the environment of the publishing data, "dot_well" and `appVersion()`.
  static MurraKitMurraConfigApp appConfiguration();

  MurraBridgeImpl(std::shared_ptr<MurraKitMurraGraph> graph, std::shared_ptr<MurraKitMurraManagerWrapper> manager,
                  platform::UserDefaults& defaults);
  ~MurraBridgeImpl() override;

  const std::shared_ptr<MurraKitMurraManagerWrapper>& manager() const { return manager_; }
  /// The one reader and the one publisher object every read and observation of community state
  /// goes through; each made on first use over the manager's wrappers, then kept.
  MurraStateReaders& readers();
  MurraStatePublishers& publishers();

  // ---- Actions ----
  /// Records the "queued" breadcrumb and hands the action over without waiting.
  void execute(const MurraKitAction& action);
  /// Executes the action and awaits its first succeeded or failed status (none after
  /// `timeoutSeconds`), recording the outcome as a breadcrumb.
  platform::Task<std::optional<ActionStatus>> executeAndWait(std::shared_ptr<const MurraKitAction> action,
                                                             double timeoutSeconds);
  /// The read breadcrumb: "murra_last_read" set when the label changes.
  void recordRead(std::string_view label);
  const std::string& lastDiagnosticRead() const { return lastDiagnosticRead_; }

  // ---- Posts (MurraBridge) ----
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string> ids,
                                                                 double timeoutSeconds) override;
  std::optional<DotwellPost> postByLocalId(const std::string& localId) override;
  std::optional<DotwellPost> postByRemoteId(const std::string& remoteId) override;
  platform::Task<std::vector<DotwellPost>> fetchPostCollection(MurraCollection::Post collection, std::int32_t size,
                                                               bool append, double timeoutSeconds) override;
  platform::Task<void> waitForCollection(MurraCollection::Post collection, std::size_t minimumCount,
                                         double timeoutSeconds) override;
  platform::Task<void> refreshBookmarkedPosts() override;
  std::vector<DotwellPost> loadedPosts(const MurraCollection::Post& collection) override;
  platform::Task<std::vector<DotwellPost>> loadedPostsAsync(MurraCollection::Post collection) override;
  platform::Task<std::vector<DotwellPost>> loadedPostsForRemoteIds(std::vector<std::string> remoteIds) override;
  platform::Publisher<std::vector<std::string>> postCollectionIdsPublisher(MurraCollection::Post collection) override;
  platform::Task<bool> reportPost(std::string postId, std::string reasonType, std::string details) override;
  void updatePostStatus(const std::string& postId, bool publish) override;
  platform::Task<bool> updatePostStatusAndWait(std::string postId, bool publish, double timeoutSeconds) override;
  void setPostBookmarked(const std::string& postLocalId, bool bookmarked) override;

  // ---- Feedback ----
  void sendFeedback(const std::string& eventType, const std::string& value) override;
  void sendViewPostFeedback(const std::string& postId) override;
  void sendColoringStartedFeedback(const std::string& postId) override;
  void sendColoringEndedFeedback(const std::string& postId) override;

  // ---- Projects ----
  DotwellProject projectByLocalId(const std::string& projectId) override;
  std::vector<DotwellProject> allProjects() override;
  platform::Publisher<std::vector<std::string>> myProjectIdsPublisher() override;
  MyProjectIds myProjectIds() override;
  LibraryProject libraryProject(const std::string& projectId) override;
  platform::Publisher<LibraryProject> libraryProjectPublisher(const std::string& projectId) override;
  std::string createProjectFromPost(const std::string& postLocalId) override;
  void createProjectFromPostWithId(const std::string& postLocalId, const std::string& projectId) override;
  std::string createProjectFromMlResult(const std::string& resultId, const DrawingRaw& drawing,
                                        const std::string& title, const std::string& prompt) override;
  std::string publishProject(const std::string& projectId) override;
  void executeProjectCreate(const std::string& dataJson, const std::string& type,
                            const std::string& generatedProjectId) override;
  void executeProjectUpdate(const std::string& projectId, const std::string& dataJson) override;
  void executeProjectArchive(const std::string& projectId) override;
  void rememberNativeCreatedProject(const std::string& projectId) override;
  std::set<std::string> nativeCreatedProjectIds() const override { return nativeCreatedProjectIds_; }
  platform::Task<void> fetchAllMyProjects(bool append) override;
  platform::Task<bool> refreshMyProjects() override;
  platform::Task<void> waitForMyProjectsSync(double timeoutSeconds);
  /// How many ids the user's project list holds now.
  std::size_t myProjectCount();

  // ---- Profiles ----
  DotwellProfile profileByLocalId(const std::string& profileId) override;
  platform::Publisher<bool> profileChangePublisher() override;
  DotwellProfile myProfile() override;
  platform::Publisher<DotwellProfile> myProfilePublisher() override;
  platform::Task<MyProfileFetchResult> fetchMyProfile() override;
  platform::Task<ProfileUpdateResult> updateMyProfile(std::string username, std::optional<std::string> pictureFileId,
                                                      std::string biography) override;
  platform::Task<std::optional<std::string>> uploadAvatar(std::string jpegPath) override;
  /// The URL of a profile picture's file entry (the image service's, else the stored file's).
  platform::Task<std::optional<std::string>> profilePictureURL(std::string fileEntryId) override;
  /// The device's language code, "en" without one.
  static std::string preferredLanguage();

  /// The avatar rule: a regular file (no link) inside the app container, at most 10 MB.
  static bool isAcceptableAvatarFile(const std::string& path);
  static constexpr std::uintmax_t kMaxAvatarBytes = 10u * 1024u * 1024u;

 private:
  static void requireRoomForFirstFill();
  struct PostsPoll;
  std::vector<std::string> postIds(const MurraCollection::Post& collection, bool* busy = nullptr);
  std::optional<DotwellPost> readPost(const std::string& label, bool remote, const std::string& id);

  std::shared_ptr<MurraKitMurraGraph> graph_;
  std::shared_ptr<MurraKitMurraManagerWrapper> manager_;
  std::unique_ptr<MurraStatePublishers> publishers_;
  std::unique_ptr<MurraStateReaders> readers_;
  platform::UserDefaults& defaults_;
  std::set<std::string> nativeCreatedProjectIds_;
  std::string lastDiagnosticRead_;
};

}  // namespace dotwell
