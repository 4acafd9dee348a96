/*
 * Checks how posts, projects and profiles of the MurraKit types turn into the app's own Dotwell
 * values. Each test builds a source object by hand, passes it through one conversion function and
 * compares the fields that come out. The numbers within a source object mostly differ from one
 * another, so that a count read from the wrong place shows up. Posts and projects also carry a
 * JSON text, whose reading depends on the type given next to it.
 */
#include <Community/CommunityValues.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace dotwell {
namespace {

// The three flags come out as liked, bookmarked and reported, and 7, 3 and 11 as likes, comments
// and times played. Type, data and status are left to the caller because the conversion branches
// on them.
MurraKitMurraPost communityTestPost(const std::string& type, const std::string& data, const std::string& status) {
  return MurraKitMurraPost(MurraLocalId("lp"), MurraKitMurraRemoteId("rp"), {}, type, data, status, 1, 2, true, false,
                           true, 7, 3, 11, MurraLocalId("author"), {});
}

TEST(CommunityValuesTests, PostsReadTheirDataWithTheirOwnType) {
  const std::string book =
      R"({"title":"B","pages":[{"pixel_drawing_id":"a","matrix":[[1]],"origin_type":"ml"},{"pixel_drawing_id":"b"}]})";
  const DotwellPost asBook = fromCommunityPost(
      communityTestPost("book", book, MurraKitMurraPostCompanion::shared().STATUS_PUBLISHED()));
  EXPECT_EQ(asBook.localId, "lp");
  EXPECT_EQ(asBook.remoteId, "rp");
  EXPECT_EQ(asBook.authorProfileId, "author");
  EXPECT_TRUE(asBook.isBook);
  EXPECT_EQ(asBook.title, "B");
  // The JSON has no origin at book level, so this value is taken from a page.
  EXPECT_EQ(asBook.originType, "ml");
  // The second page has no matrix and still counts as a drawing.
  ASSERT_EQ(asBook.drawings.size(), 2u);
  EXPECT_EQ(asBook.status, PixelPostStatus::published);
  EXPECT_EQ(asBook.nbLikes, 7);
  EXPECT_EQ(asBook.nbComments, 3);
  EXPECT_EQ(asBook.nbTimesPlayed, 11);
  EXPECT_TRUE(asBook.isLiked);
  EXPECT_FALSE(asBook.isBookmarked);
  EXPECT_TRUE(asBook.isReported);

  // The same text under another type is one (lenient) drawing; any status but published hides.
  for (const char* status : {"private", "removed_by_author", ""}) {
    // The type is compared with its case: "Book" is not "book", so the pages are not read as
    // pages.
    const DotwellPost hidden = fromCommunityPost(communityTestPost("Book", book, status));
    EXPECT_FALSE(hidden.isBook);
    EXPECT_EQ(hidden.drawings.size(), 1u);
    EXPECT_EQ(hidden.status, PixelPostStatus::privateHidden) << status;
  }
}

TEST(CommunityValuesTests, ProjectsAndProfilesKeepOptionalLinksAbsent) {
  const MurraKitMurraProject orphan(MurraLocalId("lp"), MurraKitMurraRemoteId("rp"), "pixel_drawing",
                                    R"({"pixel_drawing_id":"d","prompt_used":"cat","completion":0.5})", {}, 1, 1500,
                                    "ready", std::nullopt);
  const DotwellProject project = fromCommunityProject(orphan);
  EXPECT_EQ(project.id, "lp");
  EXPECT_EQ(project.status, "ready");
  EXPECT_EQ(project.aiPrompt, "cat");
  ASSERT_EQ(project.saves.size(), 1u);
  EXPECT_DOUBLE_EQ(project.saves[0].completion, 0.5);
  EXPECT_EQ(project.parentPostId, std::nullopt);
  // The source time is in milliseconds since the epoch; read as seconds it would be 1500 s.
  EXPECT_EQ(project.updatedAt.time_since_epoch(), std::chrono::milliseconds(1500));

  const MurraKitMurraProject forked(MurraLocalId("lp"), MurraKitMurraRemoteId("rp"), "pixel_drawing", "{}", {}, 1, 0,
                                    "ready", MurraKitMurraRemoteId("parent"));
  EXPECT_EQ(fromCommunityProject(forked).parentPostId, "parent");

  const MurraKitMurraProfile plain(MurraLocalId("me"), MurraKitMurraRemoteId("r"), "ana", "Ana", "bio", std::nullopt, 4,
                                   5, 6, 7, true, false);
  const DotwellProfile profile = fromCommunityProfile(plain);
  // Compares the whole value, so a field not named here must keep its default. Of the counts 4, 5,
  // 6 and 7 the third has no place in the result, and taking it for nbPosts would give 6 instead
  // of 7.
  EXPECT_EQ(profile, (DotwellProfile{.localId = "me",
                                     .remoteId = "r",
                                     .username = "ana",
                                     .displayName = "Ana",
                                     .biography = "bio",
                                     .pictureFileId = std::nullopt,
                                     .isFollowedByMe = true,
                                     .isReportedByMe = false,
                                     .nbFollowers = 4,
                                     .nbFollows = 5,
                                     .nbPosts = 7}));
  const MurraKitMurraProfile pictured(MurraLocalId("me"), MurraKitMurraRemoteId("r"), "ana", "Ana", "bio",
                                      MurraLocalId("pic"), 0, 0, 0, 0, false, false);
  EXPECT_EQ(fromCommunityProfile(pictured).pictureFileId, "pic");
}

}  // namespace
}  // namespace dotwell
