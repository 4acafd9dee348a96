/*
 * Gives the bridge's virtual members default bodies that log their name and return an empty, false
 * or silent result, so a subclass overrides just what it serves. The three post feedback members
 * are different: they build the value text and pass it to the virtual `sendFeedback`, so
 * overriding that one member serves them as well. The process-wide instance, the decode queue, the
 * custom list id and the conversion of a library project work without any override.
 */
#include <Content/MurraBridge.h>

#include <Content/ContentLog.h>
#include <Content/SharedSlot.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/SerialQueue.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace dotwell {
namespace {
content_detail::SharedSlot<MurraBridge>& murraBridgeSlot() {
  // Built on the first call, which the language makes thread-safe, so the slot does not depend on
  // the order in which other statics are set up.
  static content_detail::SharedSlot<MurraBridge> s;
  return s;
}

/// Members a bridge does not serve answer empty and say so, so a missing wiring shows in the log.
void logStandInAnswer(std::string_view member) {
  contentLog().info("[MurraBridge] {} answered empty: this bridge does not serve it", member);
}

// A publisher that hands its sink the value at once and then stays silent. There is nothing left
// to stop by then, hence the empty cancellable.
template <typename T>
platform::Publisher<T> publisherOfOneValue(T value) {
  return platform::Publisher<T>([value = std::move(value)](typename platform::Publisher<T>::Sink receive) {
    receive(value);
    return platform::AnyCancellable();
  });
}

/// {"post_id": id}, compact; "{}" only if the id cannot be written (not UTF-8), which the
/// feedback service reads as an event without a post.
std::string postIdFeedbackValue(const std::string& postId) {
  try {
    // A pair whose first element is a string makes nlohmann build an object and not an array: the
    // id "a7" gives {"post_id":"a7"}.
    return platform::json::write(nlohmann::json{{"post_id", postId}});
  } catch (const std::exception&) {
    return "{}";
  }
}
}  // namespace

// The result can be null and must be checked. A caller that keeps the pointer keeps that bridge
// alive even after `setShared` installs another.
std::shared_ptr<MurraBridge> MurraBridge::shared() { return murraBridgeSlot().get(); }
void MurraBridge::setShared(std::shared_ptr<MurraBridge> instance) { murraBridgeSlot().set(std::move(instance)); }

const platform::SerialQueue& murraDecodeQueue() {
  static const platform::SerialQueue queue("murra.decode");
  return queue;
}

std::string MurraBridge::customListId(const std::vector<std::string>& remoteIds) {
  // The starting value is also the hash of an empty list, whose id is therefore "cl_811c9dc5".
  std::uint32_t hash = 0x811c9dc5u;
  bool first = true;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    // Unsigned 32-bit multiplication wraps, which keeps the hash at 32 bits on every platform.
    hash *= 0x01000193u;
  };
  for (const std::string& id : remoteIds) {
    // The comma keeps the lists ["a", "bc"] and ["ab", "c"] apart. A flag is used because an empty
    // first id must still be followed by its comma.
    if (!first) mix(',');
    first = false;
    for (const char c : id) mix(static_cast<unsigned char>(c));
  }
  return fmt::format("cl_{:x}", hash);
}

// ---- Stand-in answers ------------------------------------------------------------------------

platform::Task<std::vector<DotwellPost>> MurraBridge::fetchPostsByRemoteIds(std::vector<std::string> ids, double) {
  // For an empty request the empty list is the true answer, so nothing is logged.
  if (!ids.empty()) logStandInAnswer("fetchPostsByRemoteIds");
  co_return std::vector<DotwellPost>{};
}

std::optional<DotwellPost> MurraBridge::postByLocalId(const std::string&) {
  logStandInAnswer("postByLocalId");
  // Callers cannot tell this from a post that the library does not hold; only the log shows the
  // difference.
  return std::nullopt;
}

std::optional<DotwellPost> MurraBridge::postByRemoteId(const std::string&) {
  logStandInAnswer("postByRemoteId");
  return std::nullopt;
}

platform::Task<std::vector<DotwellPost>> MurraBridge::fetchPostCollection(MurraCollection::Post, std::int32_t, bool,
                                                                          double) {
  logStandInAnswer("fetchPostCollection");
  co_return std::vector<DotwellPost>{};
}

// Completes without waiting, whatever the count and the time-out, so the collection may still be
// empty when the caller goes on.
platform::Task<void> MurraBridge::waitForCollection(MurraCollection::Post, std::size_t, double) {
  logStandInAnswer("waitForCollection");
  co_return;
}

platform::Task<void> MurraBridge::refreshBookmarkedPosts() {
  logStandInAnswer("refreshBookmarkedPosts");
  co_return;
}

std::vector<DotwellPost> MurraBridge::loadedPosts(const MurraCollection::Post&) {
  logStandInAnswer("loadedPosts");
  return {};
}

platform::Task<std::vector<DotwellPost>> MurraBridge::loadedPostsAsync(MurraCollection::Post) {
  logStandInAnswer("loadedPostsAsync");
  co_return std::vector<DotwellPost>{};
}

platform::Task<std::vector<DotwellPost>> MurraBridge::loadedPostsForRemoteIds(std::vector<std::string> remoteIds) {
  if (!remoteIds.empty()) logStandInAnswer("loadedPostsForRemoteIds");
  co_return std::vector<DotwellPost>{};
}

platform::Publisher<std::vector<std::string>> MurraBridge::postCollectionIdsPublisher(MurraCollection::Post) {
  logStandInAnswer("postCollectionIdsPublisher");
  // Subscribers get one empty list and no later change.
  return publisherOfOneValue(std::vector<std::string>{});
}

platform::Task<bool> MurraBridge::reportPost(std::string, std::string, std::string) {
  logStandInAnswer("reportPost");
  // False tells the caller that the report was not accepted, so it is not taken as sent.
  co_return false;
}

void MurraBridge::updatePostStatus(const std::string&, bool) { logStandInAnswer("updatePostStatus"); }

platform::Task<bool> MurraBridge::updatePostStatusAndWait(std::string, bool, double) {
  logStandInAnswer("updatePostStatusAndWait");
  co_return false;
}

void MurraBridge::setPostBookmarked(const std::string&, bool) { logStandInAnswer("setPostBookmarked"); }

void MurraBridge::sendFeedback(const std::string& eventType, const std::string&) {
  // The log line carries the event type but leaves out the value, which can hold a post id.
  logStandInAnswer(fmt::format("sendFeedback {}", eventType));
}

void MurraBridge::sendViewPostFeedback(const std::string& postId) {
  // Goes through the virtual `sendFeedback`, so a subclass's override receives this event, as it
  // does the two below.
  sendFeedback("view_post", postIdFeedbackValue(postId));
}

void MurraBridge::sendColoringStartedFeedback(const std::string& postId) {
  sendFeedback("coloring_started", postIdFeedbackValue(postId));
}

void MurraBridge::sendColoringEndedFeedback(const std::string& postId) {
  sendFeedback("coloring_ended", postIdFeedbackValue(postId));
}

// The library project is const, so its fields are copied, while the decoded content is local and
// can be moved out. `synced` has no counterpart in the result; a caller that needs it must read it
// from the `LibraryProject`.
DotwellProject DotwellProject::fromLibraryProject(const LibraryProject& project) {
  ProjectDataContent content = decodeProjectData(project.data, project.type);
  DotwellProject out;
  out.id = project.id;
  out.remoteId = project.remoteId;
  out.type = project.type;
  out.status = project.status;
  // Taken from the project's type and not from the decoded data, so it holds even when the data
  // has no drawings.
  out.isBook = project.type == project_data::kBookType;
  out.title = std::move(content.title);
  out.originType = std::move(content.originType);
  out.aiPrompt = std::move(content.aiPrompt);
  out.drawings = std::move(content.drawings);
  out.saves = std::move(content.saves);
  out.animationFileId = std::move(content.animationFileId);
  out.parentPostId = project.parentPostId;
  out.updatedAt = project.updatedAt;
  return out;
}

DotwellProject MurraBridge::projectByLocalId(const std::string&) {
  logStandInAnswer("projectByLocalId");
  return {};
}

std::vector<DotwellProject> MurraBridge::allProjects() {
  logStandInAnswer("allProjects");
  return {};
}

platform::Publisher<std::vector<std::string>> MurraBridge::myProjectIdsPublisher() {
  logStandInAnswer("myProjectIdsPublisher");
  return publisherOfOneValue(std::vector<std::string>{});
}

MurraBridge::MyProjectIds MurraBridge::myProjectIds() {
  logStandInAnswer("myProjectIds");
  // `synced` keeps its default of true, so the caller sees a complete list without projects, not
  // one still loading.
  return {};
}

LibraryProject MurraBridge::libraryProject(const std::string& projectId) {
  logStandInAnswer("libraryProject");
  // Keeps the requested id so the caller can match the answer; the empty type and data mark a
  // project that is not held.
  return {.id = projectId};
}

platform::Publisher<LibraryProject> MurraBridge::libraryProjectPublisher(const std::string&) {
  logStandInAnswer("libraryProjectPublisher");
  // Never calls the sink, unlike the id publishers, which send one empty list: an empty project
  // would read as one the library does not hold.
  return platform::Publisher<LibraryProject>(
      [](platform::Publisher<LibraryProject>::Sink) { return platform::AnyCancellable(); });
}

std::string MurraBridge::createProjectFromPost(const std::string&) {
  logStandInAnswer("createProjectFromPost");
  // No id is generated or remembered. An empty string means that nothing was created, so callers
  // must check it before using it as an id.
  return {};
}

void MurraBridge::createProjectFromPostWithId(const std::string&, const std::string&) {
  logStandInAnswer("createProjectFromPostWithId");
}

std::string MurraBridge::createProjectFromMlResult(const std::string&, const DrawingRaw&, const std::string&,
                                                   const std::string&) {
  logStandInAnswer("createProjectFromMlResult");
  return {};
}

std::string MurraBridge::publishProject(const std::string&) {
  logStandInAnswer("publishProject");
  return {};
}

void MurraBridge::executeProjectCreate(const std::string&, const std::string&, const std::string&) {
  logStandInAnswer("executeProjectCreate");
}

void MurraBridge::executeProjectUpdate(const std::string&, const std::string&) {
  logStandInAnswer("executeProjectUpdate");
}

void MurraBridge::executeProjectArchive(const std::string&) { logStandInAnswer("executeProjectArchive"); }

platform::Task<bool> MurraBridge::refreshMyProjects() {
  logStandInAnswer("refreshMyProjects");
  // False keeps the caller from taking the list it holds for the account's current one.
  co_return false;
}

void MurraBridge::rememberNativeCreatedProject(const std::string&) { logStandInAnswer("rememberNativeCreatedProject"); }

std::set<std::string> MurraBridge::nativeCreatedProjectIds() const {
  logStandInAnswer("nativeCreatedProjectIds");
  // Agrees with `rememberNativeCreatedProject` above, which stores nothing.
  return {};
}

DotwellProfile MurraBridge::profileByLocalId(const std::string&) {
  logStandInAnswer("profileByLocalId");
  return {};
}

platform::Publisher<bool> MurraBridge::profileChangePublisher() {
  logStandInAnswer("profileChangePublisher");
  // Stays silent, because any value would tell subscribers that the profile changed and make them
  // reset their caches.
  return platform::Publisher<bool>([](platform::Publisher<bool>::Sink) { return platform::AnyCancellable(); });
}

}  // namespace dotwell
