// The community entities: default values, value equality over every field, text forms and the
// fixed texts of their companions.
#include <v2/models/MurraActivity.h>
#include <v2/models/MurraComment.h>
#include <v2/models/MurraPost.h>
#include <v2/models/MurraProfile.h>
#include <v2/models/MurraProject.h>

#include <gtest/gtest.h>

namespace murra::v2::models {
namespace {

// Pins down the plain value behaviour of the community entities: what their default makers fill
// in, which differences make two values unequal, how they hash and how they print. Each test
// builds values in memory and compares them with literal expectations, with no database or service
// involved. The literals are deliberate: a changed constant, field order or default fails here,
// not in code that depends on it.
TEST(Entities, DefaultPostStandsInWithEmptyValues) {
  const auto post = MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"});
  EXPECT_EQ(post.postId, LocalId{"p"});
  EXPECT_EQ(post.remoteId, RemoteId::INVALID());
  EXPECT_EQ(post.authorProfileId, LocalId{"a"});
  EXPECT_EQ(post.status, "");
  EXPECT_TRUE(post.relatedRemoteProjectIds.empty());
  EXPECT_TRUE(post.remoteFileEntryIds.empty());
  EXPECT_EQ(post.nbLikes + post.nbComments + post.nbForks, 0);
  EXPECT_FALSE(post.isLiked || post.isBookmarked || post.isReported);
  EXPECT_EQ(post.createdAt + post.updatedAt, 0);
  // Two separate calls give equal posts, so the maker takes in no clock time or random id.
  EXPECT_EQ(post, MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"}));
}

TEST(Entities, DefaultCommentPutsTheAuthorInTheAuthorField) {
  // Both parameters are local ids, so passing them on in the wrong order would compile; the check
  // on authorProfileId catches it.
  const auto comment = MurraComment::defaultComment(LocalId{"c"}, MurraProfile::MY_PROFILE_LOCAL_ID());
  EXPECT_EQ(comment.authorProfileId.value, "my_profile_id");
  EXPECT_EQ(comment.postId, "");
  EXPECT_EQ(comment.remoteId, RemoteId::INVALID());
  // No parent is an empty optional, not an id with empty text.
  EXPECT_EQ(comment.parentPostCommentId, std::nullopt);
  EXPECT_EQ(comment.status, "");
}

TEST(Entities, DefaultOfMyProfile) {
  const auto profile = MurraProfile::defaultProfile(MurraProfile::MY_PROFILE_LOCAL_ID());
  EXPECT_EQ(profile.profileId.value, "my_profile_id");
  EXPECT_EQ(profile.remoteId, RemoteId::INVALID());
  EXPECT_EQ(profile.jpgPictureRemoteFileEntryId, std::nullopt);
  // Compares addresses: each call returns the same object, so a reference to it can be kept.
  EXPECT_EQ(&MurraProfile::MY_PROFILE_LOCAL_ID(), &MurraProfile::MY_PROFILE_LOCAL_ID());
}

TEST(Entities, EveryFieldTakesPartInEquality) {
  const auto post = MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"});
  auto other = post;
  // operator[] adds the key, which makes the map the one difference between the two posts.
  other.remoteFileEntryIds["image"] = LocalId{"f"};
  EXPECT_NE(post, other);
  // Unequal values may share a hash in general. For this pair the hashes must differ, which shows
  // that the map takes part in the hash.
  EXPECT_NE(std::hash<MurraPost>{}(post), std::hash<MurraPost>{}(other));

  MurraProject project{LocalId{"j"}, RemoteId{"r"}, "drawing", "{}", {}, 1, 2, std::string(MurraProject::STATUS_READY),
                       std::nullopt};
  auto fromPost = project;
  // An unset optional against a set one is enough to make the projects unequal.
  fromPost.originalRemotePostId = RemoteId{"post"};
  EXPECT_NE(project, fromPost);

  MurraActivity activity{LocalId{"x"}, LocalId{"p"}, "like", false, std::nullopt, std::nullopt, std::nullopt, 5};
  auto read = activity;
  read.isRead = true;
  EXPECT_NE(activity, read);
  // The copy lives at another address, so equal hashes show that the values are hashed and not the
  // object's place in memory.
  EXPECT_EQ(std::hash<MurraActivity>{}(activity), std::hash<MurraActivity>{}(MurraActivity(activity)));
}

// Some texts do not follow their constant's name: STATUS_REMOVED_BY_AUTHOR is "removed_by_user"
// and STATUS_ARCHIVED is "removed". They cannot be worked out from the names, so each is written
// out.
TEST(Entities, StatusTexts) {
  EXPECT_EQ(MurraPost::STATUS_PUBLISHED, "published");
  EXPECT_EQ(MurraPost::STATUS_REMOVED_BY_AUTHOR, "removed_by_user");
  EXPECT_EQ(MurraPost::STATUS_REMOVED_BY_ADMIN, "removed_by_admin");
  EXPECT_EQ(MurraComment::STATUS_REMOVED_BY_AUTHOR, "removed_by_user");
  EXPECT_EQ(MurraProject::STATUS_ARCHIVED, "removed");
  EXPECT_EQ(MurraProject::STATUS_PENDING, "pending");
  EXPECT_EQ(MurraProject::STATUS_READY, "ready");
}

TEST(Entities, TextFormsListFieldsInDeclaredOrder) {
  MurraComment comment = MurraComment::defaultComment(LocalId{"c"}, LocalId{"a"});
  comment.parentPostCommentId = LocalId{"parent"};
  comment.taggedProfilesIds = {LocalId{"t1"}, LocalId{"t2"}};
  // An empty text prints nothing after its equals sign, a list prints in square brackets, and a
  // set optional prints just the id it holds. updatedAt comes last, well away from createdAt.
  EXPECT_EQ(toString(comment),
            "MurraComment(commentId=LocalId(value=c), remoteId=RemoteId(value=invalid_remote_id), "
            "authorProfileId=LocalId(value=a), content=, parentPostCommentId=LocalId(value=parent), countReply=0, "
            "createdAt=0, liked=false, nbLikes=0, postId=, reported=false, status=, "
            "taggedProfilesIds=[LocalId(value=t1), LocalId(value=t2)], updatedAt=0)");

  MurraProject project{LocalId{"j"}, RemoteId{"r"}, "t", "{\"a\":1}", {{"image", LocalId{"f"}}}, 1, 2,
                       "ready",      std::nullopt};
  // The data text is printed raw, without quotes or escapes. The map prints as key=value in
  // braces, and an unset optional prints as null.
  EXPECT_EQ(toString(project),
            "MurraProject(projectId=LocalId(value=j), remoteId=RemoteId(value=r), type=t, data={\"a\":1}, "
            "remoteFileEntryIds={image=LocalId(value=f)}, createdAt=1, updatedAt=2, status=ready, "
            "originalRemotePostId=null)");

  EXPECT_EQ(toString(MurraProfile::defaultProfile(LocalId{"p"})),
            "MurraProfile(profileId=LocalId(value=p), remoteId=RemoteId(value=invalid_remote_id), username=, "
            "displayName=, biography=, jpgPictureRemoteFileEntryId=null, nbFollowers=0, nbFollows=0, nbLikes=0, "
            "nbPosts=0, isFollowed=false, isReported=false)");
  // Covers what the others do not: a list of remote ids, and an empty map, which prints as {} and
  // is not left out.
  MurraPost post = MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"});
  post.relatedRemoteProjectIds = {RemoteId{"r1"}};
  EXPECT_EQ(toString(post),
            "MurraPost(postId=LocalId(value=p), remoteId=RemoteId(value=invalid_remote_id), "
            "relatedRemoteProjectIds=[RemoteId(value=r1)], type=, data=, status=, createdAt=0, updatedAt=0, "
            "isLiked=false, isBookmarked=false, isReported=false, nbLikes=0, nbComments=0, nbForks=0, "
            "authorProfileId=LocalId(value=a), remoteFileEntryIds={})");
}

}  // namespace
}  // namespace murra::v2::models
