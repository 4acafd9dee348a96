#pragma once
// The jobs of the activity actions.
//
// GetActivitiesJobFactory fetches a page of the user's activities: without `append` the first
// page, with it the page after the cursor the last fetch left (or nothing, Succeeded, when there
// is none). Everything one page brings (the related profiles, posts with their nested comments
// and authors, comments, and the activities) is written in one transaction, so a failure leaves
// the database unchanged; the cursor is kept in memory and replaced only once its page is written.
// A related comment's post is the page's post of that remote id, else the stored post of it, else
// the invalid local id.
//
// MarkAsReadActivitiesJobFactory marks one stored activity as read on the service, then locally.
//
// Built once; the cursor is touched only by jobs, which the executor runs one at a time.
#include <v2/action/ActionJobFactory.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/comment/RemoteCommentWriter.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::core {
class UuidManager;
}
namespace murra::v2::post {
class PostRepository;
class RemotePostWriter;
}  // namespace murra::v2::post
namespace murra::v2::profile {
class RemoteProfileWriter;
}

namespace murra::v2::activities {

class ActivitiesApi;
class ActivitiesRepository;

class GetActivitiesJobFactory {
 public:
  GetActivitiesJobFactory(std::shared_ptr<ActivitiesApi> api, std::shared_ptr<ActivitiesRepository> activities,
                          std::shared_ptr<comment::CommentRepository> comments,
                          std::shared_ptr<comment::RemoteCommentWriter> commentWriter,
                          std::shared_ptr<post::RemotePostWriter> postWriter,
                          std::shared_ptr<post::PostRepository> posts,
                          std::shared_ptr<profile::RemoteProfileWriter> profileWriter,
                          std::shared_ptr<core::UuidManager> uuidManager);

  action::ActionJob getActivities(std::int32_t size, bool append);

  struct Parts {
    std::shared_ptr<ActivitiesApi> api;
    std::shared_ptr<ActivitiesRepository> activities;
    std::shared_ptr<comment::CommentRepository> comments;
    std::shared_ptr<comment::RemoteCommentWriter> commentWriter;
    std::shared_ptr<post::RemotePostWriter> postWriter;
    std::shared_ptr<post::PostRepository> posts;
    std::shared_ptr<profile::RemoteProfileWriter> profileWriter;
    std::shared_ptr<core::UuidManager> uuidManager;
    std::shared_ptr<std::optional<std::string>> cursor;
  };

 private:
  Parts parts_;
};

class MarkAsReadActivitiesJobFactory {
 public:
  MarkAsReadActivitiesJobFactory(std::shared_ptr<ActivitiesApi> api, std::shared_ptr<ActivitiesRepository> activities);
  action::ActionJob invoke(const action::ActivitiesAction::MarkAsRead& action) const;

 private:
  std::shared_ptr<ActivitiesApi> api_;
  std::shared_ptr<ActivitiesRepository> activities_;
};

}  // namespace murra::v2::activities
