#pragma once
// The community services over the sample posts of the content folder: the social service (a
// user's likes, bookmarks, comments, activities and reports), the recommendation service (the
// feeds), and the feedback and performance-tracking records. Comments, activities and reports:
// CommunityInteractions.cpp; the endpoints are listed in the README.
//
// Posts come from "<content>/manifest.json" ("post_ids", "posts_folder") and one file per post,
// "<content>/<posts_folder>/<id>.json", read once and kept with their members in the order the
// file has them (the app keeps a post's "data" exactly as received). The feeds:
//
//   for-you        the manifest's "shortlist_post_ids"
//   daily          "daily_months", newest month first
//   categories     "categories"[<id>] (an unknown category is 404)
//   recent         every post, newest "created_at" first
//   most-liked     every post by likes, optionally only those created within "last_days" days
//                  before "from" (Unix seconds; now when absent)
//   following      the posts of followed authors (nobody is followed here: an empty page)
//   might-like     posts the user has not liked yet
//   similar, might-like and post-play of a post: the other posts of its categories (404 for an
//                  unknown post)
//   search         posts whose title holds "q" (case-insensitive), optionally of one "post_type"
//
// Pages are {"data": [...], "next_page_cursor": text, "total": n}; the cursor is opaque and ""
// after the last page; "size" must be 1 to 100 (400 otherwise). Lists are bare arrays.
//
// Every request needs a bearer token of a signed-in account (401 otherwise); each user's likes
// and bookmarks are kept in "community_users.json" and show in the posts they get ("liked",
// "bookmarked", "nb_likes"). Liking a liked post, or bookmarking a bookmarked one, is 409 (and
// undoing one that is not so). Errors are {"message", "kind"}.
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <filesystem>
#include <memory>

namespace dotwell::services {

namespace community {
class State;
}

/// Its state goes through the StateStore; the posts are read once and then only read, so
/// handlers run on any worker thread.
class CommunityModule final : public ServiceModule {
 public:
  static constexpr const char* kSocialPrefix = "/social";
  static constexpr const char* kRecommendationPrefix = "/recommendation";
  static constexpr const char* kFeedbacksPrefix = "/feedbacks";
  static constexpr const char* kPerformancePrefix = "/performance-tracking";

  /// Deleting one's profile deletes the user's community data and, through `deleteAccount`, the
  /// account's sign-in identities.
  CommunityModule(StateStore& state, std::filesystem::path contentDir, BearerUserLookup users,
                  AccountDeletion deleteAccount = {});
  ~CommunityModule() override;

  std::string name() const override { return "community"; }
  void registerRoutes(Router& router) override;

 private:
  std::shared_ptr<community::State> state_;
};

/// Whether `user` holds live projects that `owner` has no project of: none of the same post and
/// none with the same drawing data. Reads the projects kept in `state`.
bool holdsPicturesNotHeldBy(const StateStore& state, const std::string& user, const std::string& owner);

}  // namespace dotwell::services
