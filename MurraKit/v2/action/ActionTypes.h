#pragma once
// Every concrete action class the library builds, family by family, in one list: code that must
// cover the whole closed family (the exported facade's wrappers, their tests) walks it instead of
// writing its own ladder of classes. A new action class is added here; the facade then does not
// compile until it exports the class. The executor's test action (ActionTest) is not listed: the
// library never builds it for the app.
#include <v2/action/MaintenanceActions.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/Feedback.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/profile/ProfileAction.h>
#include <v2/project/ProjectAction.h>

namespace murra::v2::action {

template <class... Actions>
struct ActionTypeList {};

using AppActionTypes = ActionTypeList<
    PostAction::Archive, PostAction::Like, PostAction::Unlike, PostAction::Bookmark, PostAction::UnBookmark,
    PostAction::UpdateStatus, PostAction::ReportPost, PostAction::GetPostForRemoteId, PostAction::GetPostForLocalId,
    PostAction::GetCollection, CommentAction::GetCollection, CommentAction::Create, CommentAction::Update,
    CommentAction::Delete, CommentAction::Like, CommentAction::Unlike, CommentAction::Report,
    ProfileAction::DeleteMyProfile, ProfileAction::UpdateMyProfile, ProfileAction::Report, ProfileAction::Follow,
    ProfileAction::Unfollow, ProfileAction::GetProfileForLocalId, ProfileAction::GetProfileForRemoteId,
    ProfileAction::GetCollection, ProjectAction::Archive, ProjectAction::Create, ProjectAction::CreateFromPost,
    ProjectAction::CreateFromMlResult, ProjectAction::Update, ProjectAction::Publish, ProjectAction::GetCollection,
    ProjectAction::GetProject, ActivitiesAction::GetCollection, ActivitiesAction::MarkAsRead, Feedback,
    CollectGarbageRemoteFiles, SendDiskUsageReport>;

}  // namespace murra::v2::action
