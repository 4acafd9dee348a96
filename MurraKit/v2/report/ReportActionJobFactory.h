#pragma once
// The jobs of the three report actions (a post, a comment, a profile): resolve the entity's
// remote id from its stored record, post the report, and once the service has accepted it store
// the record again with its reported flag set, so every observer of it sees the flag. An unknown
// local id ends Failed ("No post known for local id " ...) without a request; an error answer
// ends Failed with the service's NetworkException and changes nothing.
//
// The details are the user's own words: sent, never logged. Built once; jobs run on the
// executor's worker, one at a time.
#include <v2/action/ActionJobFactory.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/profile/ProfileAction.h>

#include <memory>

namespace murra::v2::comment {
class CommentRepository;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::report {

class ReportApi;

class ReportActionJobFactory {
 public:
  ReportActionJobFactory(std::shared_ptr<ReportApi> api, std::shared_ptr<post::PostRepository> posts,
                         std::shared_ptr<comment::CommentRepository> comments,
                         std::shared_ptr<profile::ProfileRepository> profiles);

  action::ActionJob invoke(const action::PostAction::ReportPost& action) const;
  action::ActionJob invoke(const action::CommentAction::Report& action) const;
  action::ActionJob invoke(const action::ProfileAction::Report& action) const;

 private:
  std::shared_ptr<ReportApi> api_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<comment::CommentRepository> comments_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

}  // namespace murra::v2::report
