/*
 * Copies the library's post, project and profile objects into the app's own structs through their
 * getters. Only a post has its data decoded here; a project is first flattened by
 * libraryProjectOf, and fromCommunityProject hands that result to DotwellProject.
 */
#include <Community/CommunityValues.h>

#include <Content/ProjectData.h>

#include <chrono>

namespace dotwell {

DotwellPost fromCommunityPost(const MurraKitMurraPost& post) {
  const std::string type = post.type();
  // `content` is local to this call, so its parts can be moved into `out` below instead of copied.
  ProjectDataContent content = decodeProjectData(post.data(), type);
  DotwellPost out;
  out.localId = post.postId().value_();
  out.remoteId = post.remoteId().value_();
  // Taken from the library's type and not from the decoded content, so it does not depend on what
  // the decoding yields.
  out.isBook = type == project_data::kBookType;
  out.type = type;
  out.title = std::move(content.title);
  out.originType = std::move(content.originType);
  out.drawings = std::move(content.drawings);
  out.animationFileId = std::move(content.animationFileId);
  out.authorProfileId = post.authorProfileId().value_();
  // A status other than published, whatever it is, becomes privateHidden.
  out.status = post.status() == MurraKitMurraPostCompanion::shared().STATUS_PUBLISHED()
                   ? PixelPostStatus::published
                   : PixelPostStatus::privateHidden;
  out.nbLikes = post.nbLikes();
  out.nbComments = post.nbComments();
  // The app's play count is filled from the library's fork count.
  out.nbTimesPlayed = post.nbForks();
  out.isLiked = post.isLiked();
  out.isBookmarked = post.isBookmarked();
  out.isReported = post.isReported();
  return out;
}

LibraryProject libraryProjectOf(const MurraKitMurraProject& project) {
  LibraryProject out;
  out.id = project.projectId().value_();
  out.remoteId = project.remoteId().value_();
  out.type = project.type();
  out.status = project.status();
  out.data = project.data();
  // A project without an original post leaves parentPostId as LibraryProject initialises it.
  if (const auto parent = project.originalRemotePostId()) out.parentPostId = parent->value_();
  // The milliseconds count from the system_clock epoch, so 1500 becomes 1.5 s after it.
  out.updatedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(project.updatedAt()));
  return out;
}

DotwellProject fromCommunityProject(const MurraKitMurraProject& project) {
  return DotwellProject::fromLibraryProject(libraryProjectOf(project));
}

DotwellProfile fromCommunityProfile(const MurraKitMurraProfile& profile) {
  DotwellProfile out;
  out.localId = profile.profileId().value_();
  out.remoteId = profile.remoteId().value_();
  out.username = profile.username();
  out.displayName = profile.displayName();
  out.biography = profile.biography();
  // The picture is optional too: without one, pictureFileId keeps its initial value.
  if (const auto picture = profile.jpgPictureRemoteFileEntryId()) out.pictureFileId = picture->value_();
  out.isFollowedByMe = profile.isFollowed();
  out.isReportedByMe = profile.isReported();
  out.nbFollowers = profile.nbFollowers();
  out.nbFollows = profile.nbFollows();
  out.nbPosts = profile.nbPosts();
  return out;
}

}  // namespace dotwell
