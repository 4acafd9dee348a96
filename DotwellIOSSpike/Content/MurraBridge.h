#pragma once
// What the app's modules need of the community bridge (the app's facade over the community
// library): posts and projects as plain values, the collections they belong to, the project and
// post operations, feedback events and the profile reads the lower modules make. The Community
// role implements `MurraBridge` over the library and installs it with `setShared`; every member
// here has a stand-in body (an empty answer, logged) so a bridge that serves only part of it, and
// the test fakes, stay small. Also the values that cross the seam: `DotwellPost`,
// `DotwellProject`, `DotwellProfile`, `PixelPostStatus` (the data format they are read from is in
// ProjectData.h).
#include <BoardModel/DrawingRaw.h>
#include <Content/ProjectData.h>
#include <MurraKitExtension/MurraCollection.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SerialQueue;
}

namespace dotwell {

/// A post's visibility: published exactly when its status text is the library's published
/// status; any other status ("private", removed by the author or an administrator) hides it.
enum class PixelPostStatus { published, privateHidden };

/// A community post as the app sees it. Rebuilt from the library on every read.
struct DotwellPost {
  std::string localId{};
  std::string remoteId{};
  std::string type{};
  /// The type is exactly "book".
  bool isBook = false;
  std::optional<std::string> title{};
  std::optional<std::string> originType{};
  /// In page order for a book.
  std::vector<DrawingRaw> drawings{};
  std::optional<std::string> animationFileId{};
  std::string authorProfileId{};
  PixelPostStatus status = PixelPostStatus::published;
  std::int64_t nbLikes = 0;
  std::int64_t nbComments = 0;
  /// How often the post was played (the library counts forks).
  std::int64_t nbTimesPlayed = 0;
  bool isLiked = false;
  bool isBookmarked = false;
  bool isReported = false;

  friend bool operator==(const DotwellPost&, const DotwellPost&) = default;
};

/// A project as the community library holds it, with its pending actions folded in, before its
/// data text is read: cheap to read on the main loop and converted elsewhere
/// (`DotwellProject::fromLibraryProject`). A project the library does not hold has an empty type
/// and data.
struct LibraryProject {
  std::string id{};
  std::string remoteId{};
  std::string type{};
  std::string status{};
  std::string data{};
  /// The remote id of the post the project was created from.
  std::optional<std::string> parentPostId{};
  std::chrono::system_clock::time_point updatedAt{};
  /// Whether the service has answered every action on the project: none is pending, so the data
  /// is the service's and not only what the library still has to send.
  bool synced = true;

  friend bool operator==(const LibraryProject&, const LibraryProject&) = default;
};

/// A community project: one coloured drawing or book of the user, with its saves.
struct DotwellProject {
  /// The project's local id.
  std::string id{};
  std::string remoteId{};
  std::string type{};
  /// The library's project status text, unchanged.
  std::string status{};
  bool isBook = false;
  std::optional<std::string> title{};
  std::optional<std::string> originType{};
  std::optional<std::string> aiPrompt{};
  std::vector<DrawingRaw> drawings{};
  /// One per drawing, at the drawing's index.
  std::vector<MurraSave> saves{};
  std::optional<std::string> animationFileId{};
  /// The remote id of the post the project was created from.
  std::optional<std::string> parentPostId{};
  std::chrono::system_clock::time_point updatedAt{};

  friend bool operator==(const DotwellProject&, const DotwellProject&) = default;

  /// Reads the library's project: its data decoded with its type ("book" or a single drawing).
  /// Never throws; pure, so any thread.
  static DotwellProject fromLibraryProject(const LibraryProject& project);

  /// The data text of a project of two or more drawings (the book form): one page per drawing,
  /// titled and identified by the drawing's id, with empty categories, the given origin on every
  /// page and the progress of the save at the same index when there is one. None when the text
  /// cannot be written (a non-finite completion): the caller logs it and sends nothing.
  static std::optional<std::string> encodeData(const std::vector<DrawingRaw>& drawings,
                                               const std::optional<std::string>& title,
                                               const std::optional<std::string>& originType,
                                               const std::vector<MurraSave>& saves);
};

/// A community profile. The empty profile stands for "the library holds none".
struct DotwellProfile {
  std::string localId{};
  std::string remoteId{};
  std::string username{};
  std::string displayName{};
  std::string biography{};
  /// Local id of the picture's remote-file entry.
  std::optional<std::string> pictureFileId{};
  bool isFollowedByMe = false;
  bool isReportedByMe = false;
  std::int64_t nbFollowers = 0;
  std::int64_t nbFollows = 0;
  std::int64_t nbPosts = 0;

  friend bool operator==(const DotwellProfile&, const DotwellProfile&) = default;
};

/// The serial queue "murra.decode" on which lists of library entities are converted into these
/// values away from the main loop; created on first use, kept for the process.
const platform::SerialQueue& murraDecodeQueue();

/// Lives on the main loop (the community library's observers call it there). Members that return
/// posts return usable posts only: a remote id, and drawings that each have an id and a matrix
/// with at least one non-empty row.
class MurraBridge {
 public:
  virtual ~MurraBridge() = default;

  /// The bridge once its bootstrap has succeeded (any thread), nullptr before.
  static std::shared_ptr<MurraBridge> shared();
  static void setShared(std::shared_ptr<MurraBridge> instance);

  /// The id of the library's custom list for these remote post ids: "cl_" and the lower-case hex
  /// (no leading zeros) of the 32-bit FNV-1a hash of the ids joined with ",". Same ids in the
  /// same order, same list.
  static std::string customListId(const std::vector<std::string>& remoteIds);

  // ---- Posts -----------------------------------------------------------------------------

  /// The posts of exactly these remote ids that arrive within `timeoutSeconds` (and before the
  /// calling task is cancelled), in the order of `ids`; ids without a post are left out. An empty
  /// list answers at once. Never throws.
  virtual platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string> ids,
                                                                         double timeoutSeconds);
  /// One usable post by its local or remote id, read from the library's stored state.
  virtual std::optional<DotwellPost> postByLocalId(const std::string& localId);
  virtual std::optional<DotwellPost> postByRemoteId(const std::string& remoteId);
  /// Asks the library for `size` posts of the collection (appended to what it holds, or
  /// replacing it) and waits until they are stored or the library has visibly finished; the
  /// usable posts of the collection, in collection order.
  virtual platform::Task<std::vector<DotwellPost>> fetchPostCollection(MurraCollection::Post collection,
                                                                       std::int32_t size, bool append,
                                                                       double timeoutSeconds);
  /// Waits until the collection is synced with at least `minimumCount` ids, has stayed synced
  /// after syncing, or the time-out passes.
  virtual platform::Task<void> waitForCollection(MurraCollection::Post collection, std::size_t minimumCount,
                                                 double timeoutSeconds);
  /// Fetches the bookmarked posts again (no filters) and waits for them.
  virtual platform::Task<void> refreshBookmarkedPosts();
  /// The usable posts the collection holds now, in collection order (read on the main loop).
  virtual std::vector<DotwellPost> loadedPosts(const MurraCollection::Post& collection);
  /// The same, converted on `murraDecodeQueue`.
  virtual platform::Task<std::vector<DotwellPost>> loadedPostsAsync(MurraCollection::Post collection);
  /// The usable posts already stored for the custom list of these remote ids, in their order;
  /// nothing is fetched.
  virtual platform::Task<std::vector<DotwellPost>> loadedPostsForRemoteIds(std::vector<std::string> remoteIds);
  /// The collection's local post ids now and after every change, delivered on the main loop.
  virtual platform::Publisher<std::vector<std::string>> postCollectionIdsPublisher(MurraCollection::Post collection);

  /// Reports a post with a reason type and details; true only when the service accepted within
  /// 30 seconds.
  virtual platform::Task<bool> reportPost(std::string postId, std::string reasonType, std::string details);
  /// Publishes (the library's published status) or hides ("private") one of the user's posts;
  /// fire and forget.
  virtual void updatePostStatus(const std::string& postId, bool publish);
  /// The same, waiting for the library's outcome: true only when the change was stored within
  /// `timeoutSeconds` (and before the calling task is cancelled).
  virtual platform::Task<bool> updatePostStatusAndWait(std::string postId, bool publish, double timeoutSeconds);
  /// Queues the bookmark (true) or un-bookmark action of the post with this local id, recording
  /// the "queued" breadcrumb; fire and forget: the bookmarked collection carries the outcome.
  virtual void setPostBookmarked(const std::string& postLocalId, bool bookmarked);

  // ---- Feedback events (fire and forget) -------------------------------------------------

  /// Sends a feedback event with its value text.
  virtual void sendFeedback(const std::string& eventType, const std::string& value);
  /// "view_post", "coloring_started", "coloring_ended" with the value {"post_id": id}.
  virtual void sendViewPostFeedback(const std::string& postId);
  virtual void sendColoringStartedFeedback(const std::string& postId);
  virtual void sendColoringEndedFeedback(const std::string& postId);

  // ---- Projects --------------------------------------------------------------------------

  /// One project by its local id; the empty project (empty ids, no drawings, dated 1970) when
  /// the library holds none.
  virtual DotwellProject projectByLocalId(const std::string& projectId);
  /// Every project of the user's project list, in list order.
  virtual std::vector<DotwellProject> allProjects();
  /// The user's project ids now and after every change.
  virtual platform::Publisher<std::vector<std::string>> myProjectIdsPublisher();
  /// The user's project ids as the library holds them now (pending creations and archives
  /// folded in), and whether that list is synced.
  struct MyProjectIds {
    std::vector<std::string> ids{};
    bool synced = true;
  };
  virtual MyProjectIds myProjectIds();
  /// Fetches the user's project list from the service again, every page; true when the service
  /// answered (the list is then the account's), false when it could not be reached or refused.
  virtual platform::Task<bool> refreshMyProjects();
  /// One project as the library holds it now (read breadcrumb "project_raw"); a project it does
  /// not hold has an empty type and data.
  virtual LibraryProject libraryProject(const std::string& projectId);
  /// The same project now and after every change, delivered on the library's threads.
  virtual platform::Publisher<LibraryProject> libraryProjectPublisher(const std::string& projectId);

  /// Creates a project from a community post: remembers and returns a new project id at once;
  /// the project exists once the library has run the action.
  virtual std::string createProjectFromPost(const std::string& postLocalId);
  /// The same under a project id the caller chose (and remembered) beforehand, so a caller that
  /// must survive a crash can write the id down before the library stores the action.
  virtual void createProjectFromPostWithId(const std::string& postLocalId, const std::string& projectId);
  /// Creates a project of type "pixel_drawing" from a creation result: remembers a new project
  /// id, builds the drawing data (origin "ml") and executes the create-from-result action without
  /// waiting. Returns the new project id.
  virtual std::string createProjectFromMlResult(const std::string& resultId, const DrawingRaw& drawing,
                                                const std::string& title, const std::string& prompt);
  /// Publishes a project as a post; returns the new post's local id.
  virtual std::string publishProject(const std::string& projectId);

  /// Executes the plain project-create action with `dataJson`, `type` and the generated local id
  /// (no remote-file entries), recording the "queued" breadcrumb; does not wait.
  virtual void executeProjectCreate(const std::string& dataJson, const std::string& type,
                                    const std::string& generatedProjectId);
  /// Executes the project-update action with the new data text and the remote-file entries the
  /// library holds for the project; does not wait.
  virtual void executeProjectUpdate(const std::string& projectId, const std::string& dataJson);
  /// Executes the project-archive action; does not wait.
  virtual void executeProjectArchive(const std::string& projectId);

  /// Adds a project id to the set of projects created on this device (stored when new).
  virtual void rememberNativeCreatedProject(const std::string& projectId);
  /// The projects created on this device, across launches.
  virtual std::set<std::string> nativeCreatedProjectIds() const;

  // ---- Profiles --------------------------------------------------------------------------

  /// One profile by its local id; the empty profile when the library holds none.
  virtual DotwellProfile profileByLocalId(const std::string& profileId);
  /// Tells (true) whenever the signed-in profile changes, so per-user caches reset.
  virtual platform::Publisher<bool> profileChangePublisher();
};

}  // namespace dotwell
