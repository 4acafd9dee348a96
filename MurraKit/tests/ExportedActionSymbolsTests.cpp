// The exported action, entity and database classes are visible to the app that loads the shared
// library, and none of the library's internal symbols leaks with them. The classes named
// MurraKit… and those exported under names of their own (MurraLocalId…, MurraActionStatus…,
// MurraAuthorFilter…, MurraDateFilter…) are in the dynamic symbol table.
#include "SymbolTableSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using murra::test::anyStartsWith;
using murra::test::dynamicSymbols;

// Each entry is the beginning of a demangled symbol. One that ends in an open parenthesis, such as
// "MurraKitAction::from(", leaves the parameter types out and keeps matching when they change; one
// written through "() const" also pins the empty parameter list and the constness. Entries
// beginning with "typeinfo for" look for a class's type information instead of a member. When an
// exported class is added, give it an entry here; when a listed member is renamed or removed,
// change its entry in the same step, or the lookup fails although the class is still exported.
TEST(ExportedActionSymbols, PrefixedClassesAreInTheDynamicTable) {
  // Stops the test at once when no symbols were read. Otherwise every entry below would be
  // reported as not exported, burying the real cause, which is then the listing or the library
  // path and not an export. The path is a macro that has to be defined when the tests are
  // compiled, and it must name the built shared library whose table is being examined.
  ASSERT_FALSE(dynamicSymbols().empty()) << "nm printed nothing for " << MURRAKIT_SHARED_LIBRARY_PATH;
  // One member per class: a class whose wrapper is not compiled for export misses here.
  for (const char* member : {
           // database
           "MurraKitMURRADatabase::actionQueries() const",
           "MurraKitMURRADatabase::remoteFileIndexQueries() const",
           "MurraKitMURRADatabaseCompanion::invokeDriver(",
           "MurraKitMURRADatabaseCompanion::Schema() const",
           "MurraKitMURRADatabaseCompanionSchema::version() const",
           "MurraKitActionQueries::upsertActionAction_type(",
           "MurraKitActivityQueries::insertOrReplaceActivityLocal_id(",
           "MurraKitCommentListsQueries::deletAll()",
           "MurraKitCommentQueries::selectCommentWithIdLocal_id(",
           "MurraKitPostListsQueries::deletePostListEntryList_id(",
           "MurraKitPostQueries::selectAll() const",
           "MurraKitProfileListsQueries::countAllProfileEntriesList_id(",
           "MurraKitProfileQueries::deleteProfileWithIdLocal_id(",
           "MurraKitProjectListsQueries::maxPositionProjectListEntryList_id(",
           "MurraKitProjectQueries::selectProjectWithRemoteIdRemote_id(",
           "MurraKitRemoteFileIndexQueries::selecAll() const",
           "MurraKitQueryHandle::addListener(",
           "typeinfo for MurraKitQueryListener",
           "MurraKitStoredAction::doCopyAction_id(",
           "MurraKitStoredActivity::related_post_id() const",
           "MurraKitStoredComment::tagged_profiles_ids() const",
           "MurraKitStoredCommentListEntries::local_comment_id() const",
           "MurraKitMaxPositionCommentListEntry::max_position() const",
           "MurraKitMinPositionCommentListEntry::min_position() const",
           "MurraKitStoredPost::nb_forks() const",
           "MurraKitStoredPostListEntries::local_post_id() const",
           "MurraKitMaxPositionPostListEntry::description() const",
           "MurraKitMinPositionPostListEntry::hash() const",
           "MurraKitStoredProfile::nb_posts() const",
           "MurraKitStoredProfileListEntries::local_profile_id() const",
           "MurraKitStoredProject::orignal_remote_post_id() const",
           "MurraKitStoredProjectListEntries::local_project_id() const",
           "MurraKitMaxPositionProjectListEntry::isEqual(",
           "MurraKitMinPositionProjectListEntry::isEqual(",
           "MurraKitStoredRemoteFileIndex::internal_path() const",
           "MurraKitSelectGarbageableIndexes::remote_orvik_file_id() const",
           // actions
           "MurraKitAction::toSerializedJson() const",
           "MurraKitAction::from(",
           "MurraKitPropertyMutatingAction::getPropertyKey() const",
           "typeinfo for MurraKitPersistableAction",
           "typeinfo for MurraKitActionProfileAction",
           "MurraKitActionPostAction::shared()",
           "MurraKitActionCommentAction::shared()",
           "MurraKitActionProjectAction::shared()",
           "MurraKitActionActivitiesAction::shared()",
           "MurraKitActionPostActionArchive::MurraKitActionPostActionArchive(",
           "MurraKitActionPostActionLike::MurraKitActionPostActionLike(",
           "MurraKitActionPostActionUnlike::MurraKitActionPostActionUnlike(",
           "MurraKitActionPostActionBookmark::MurraKitActionPostActionBookmark(",
           "MurraKitActionPostActionUnBookmark::MurraKitActionPostActionUnBookmark(",
           "MurraKitActionPostActionUpdateStatus::status() const",
           "MurraKitActionPostActionReportPost::details() const",
           "MurraKitActionPostActionGetPostForRemoteId::nbComments() const",
           "MurraKitActionPostActionGetPostForLocalId::localPostId() const",
           "MurraKitActionPostActionGetCollection::postCollection() const",
           "MurraKitActionCommentActionGetCollection::doCopyId(",
           "MurraKitActionCommentActionCreate::parentCommentId() const",
           "MurraKitActionCommentActionUpdate::text() const",
           "MurraKitActionCommentActionDelete::postId() const",
           "MurraKitActionCommentActionLike::commentId() const",
           "MurraKitActionCommentActionUnlike::commentId() const",
           "MurraKitActionCommentActionReport::reasonType() const",
           "MurraKitActionProfileActionDeleteMyProfile::MurraKitActionProfileActionDeleteMyProfile()",
           "MurraKitActionProfileActionUpdateMyProfile::preferredLanguage() const",
           "MurraKitActionProfileActionReport::profileId() const",
           "MurraKitActionProfileActionFollow::profileId() const",
           "MurraKitActionProfileActionUnfollow::profileId() const",
           "MurraKitActionProfileActionGetProfileForLocalId::localProfileId() const",
           "MurraKitActionProfileActionGetProfileForRemoteId::remoteProfileId() const",
           "MurraKitActionProfileActionGetCollection::profileCollection() const",
           "MurraKitActionProjectActionArchive::projectId() const",
           "MurraKitActionProjectActionCreate::remoteFileEntryIds() const",
           "MurraKitActionProjectActionCreateFromPost::generatedProjectId() const",
           "MurraKitActionProjectActionCreateFromMlResult::mlResultId() const",
           "MurraKitActionProjectActionUpdate::data() const",
           "MurraKitActionProjectActionPublish::generatedPostId() const",
           "MurraKitActionProjectActionGetCollection::projectCollection() const",
           "MurraKitActionProjectActionGetProject::projectId() const",
           "MurraKitActionActivitiesActionGetCollection::activityCollection() const",
           "MurraKitActionActivitiesActionMarkAsRead::activityId() const",
           "MurraKitActionFeedback::localTsMillis() const",
           "MurraKitActionCollectGarbageRemoteFiles::MurraKitActionCollectGarbageRemoteFiles()",
           "MurraKitActionSendDiskUsageReport::MurraKitActionSendDiskUsageReport()",
           "MurraKitActionExecutor::executeAction(",
           "MurraKitActionExecutor::observeStatusAction(",
           "MurraKitActionExecutor::observePendingActions()",
           // models
           "typeinfo for MurraKitMurraEntityId",
           "MurraKitMurraRemoteId::doCopyValue(",
           "MurraKitMurraRemoteIdCompanion::INVALID() const",
           "MurraKitStateStatus::toSync()",
           "MurraKitMurraSearchQuery::dataTypeFilter() const",
           "MurraKitJsonPath::pathBlock(",
           "MurraKitJsonPathRoot::addValueValue(",
           "MurraKitJsonPathObject::next() const",
           "MurraKitJsonPathValue::doCopyKey(",
           "MurraKitJsonPathRootBuilder::objKey(",
           "typeinfo for MurraKitJsonPathElement",
           "MurraKitMurraPost::remoteFileEntryIds() const",
           "MurraKitMurraComment::taggedProfilesIds() const",
           "MurraKitMurraProfile::jpgPictureRemoteFileEntryId() const",
           "MurraKitMurraProject::originalRemotePostId() const",
           "MurraKitMurraActivity::relatedProfileId() const",
           "MurraKitMurraPostCompanion::defaultPostId(",
           "MurraKitMurraCommentCompanion::defaultCommentId(",
           "MurraKitMurraProfileCompanion::MY_PROFILE_LOCAL_ID() const",
           "MurraKitMurraProjectCompanion::STATUS_READY() const",
           "typeinfo for MurraKitMurraEntityCollection",
           "MurraKitMurraEntityCollectionActivity::from(",
           "MurraKitMurraEntityCollectionComment::from(",
           "MurraKitMurraEntityCollectionPost::from(",
           "MurraKitMurraEntityCollectionProfile::from(",
           "MurraKitMurraEntityCollectionProject::from(",
           "MurraKitMurraEntityCollectionActivityMyActivities::shared()",
           "MurraKitMurraEntityCollectionCommentForPost::postId() const",
           "MurraKitMurraEntityCollectionCommentReplies::commentId() const",
           "MurraKitMurraEntityCollectionPostMyPosts::shared()",
           "MurraKitMurraEntityCollectionPostForYou::shared()",
           "MurraKitMurraEntityCollectionPostDailyPosts::shared()",
           "MurraKitMurraEntityCollectionPostRecent::shared()",
           "MurraKitMurraEntityCollectionPostUserMightLike::shared()",
           "MurraKitMurraEntityCollectionPostMostLiked::dateFilter() const",
           "MurraKitMurraEntityCollectionPostBookmarked::authorFilter() const",
           "MurraKitMurraEntityCollectionPostFromMyFollows::shared()",
           "MurraKitMurraEntityCollectionPostCategory::categoryId() const",
           "MurraKitMurraEntityCollectionPostMightLike::postId() const",
           "MurraKitMurraEntityCollectionPostPostPlay::postId() const",
           "MurraKitMurraEntityCollectionPostSimilarPosts::postId() const",
           "MurraKitMurraEntityCollectionPostForProfile::profileId() const",
           "MurraKitMurraEntityCollectionPostQuery::query() const",
           "MurraKitMurraEntityCollectionPostCustomList::postIds() const",
           "MurraKitMurraEntityCollectionProfileFollowers::profileId() const",
           "MurraKitMurraEntityCollectionProfileFollowings::profileId() const",
           "MurraKitMurraEntityCollectionProfilePostLikers::postId() const",
           "MurraKitMurraEntityCollectionProfileTop::shared()",
           "MurraKitMurraEntityCollectionProfileQuery::query() const",
           "MurraKitMurraEntityCollectionProjectMyProjects::shared()",
       }) {
    // An expectation, not an assertion, so the loop goes on and one run lists every missing entry
    // by name. Text is compared exactly: names such as deletAll, selecAll and
    // orignal_remote_post_id must be kept letter for letter as the library exports them, and
    // respelling one only here makes its lookup fail. A failure means that no symbol begins with
    // this text, which happens both when the class is hidden and when just the chosen member has a
    // new name or signature.
    EXPECT_TRUE(anyStartsWith(dynamicSymbols(), member)) << "not exported: " << member;
  }
}

// Covers the classes whose names lack the MurraKit prefix, which the list above therefore leaves
// out. The method is the same prefix lookup in the same table. Nested classes appear under one
// joined name, so the Idle, Executing, Succeeded and Failed cases of MurraActionStatus are four
// separate classes, and each needs its own entry: finding the base says nothing about whether its
// cases are visible.
TEST(ExportedActionSymbols, ClassesWithNamesOfTheirOwnAreExported) {
  // The members differ by what each class offers: shared() for those with a single instance, such
  // as MurraActionStatusIdle, and a getter for those that carry a value, such as nbDays() for
  // MurraDateFilterLastDays. Any member will do as long as its code is emitted in the library and
  // its text here begins the symbol. For "MurraActionStatus::from(" the parameter type is left
  // open, as in the list above.
  for (const char* member : {
           "MurraLocalId::value_() const",
           "MurraLocalIdCompanion::INVALID() const",
           "MurraActionStatus::from(",
           "MurraActionStatusIdle::shared()",
           "MurraActionStatusExecuting::shared()",
           "MurraActionStatusSucceeded::shared()",
           "MurraActionStatusFailed::error() const",
           "MurraAuthorFilter::description() const",
           "MurraAuthorFilterMe::shared()",
           "MurraAuthorFilterNotMe::shared()",
           "MurraAuthorFilterProfile::profileId() const",
           "MurraDateFilter::description() const",
           "MurraDateFilterAllTime::shared()",
           "MurraDateFilterLastDays::nbDays() const",
           "MurraDateFilterLastDaysFrom::fromUnixTimestampSeconds() const",
       }) {
    // There is no separate check for an empty table here, so if nothing could be read, all fifteen
    // entries fail together. In that case look first at the result of
    // PrefixedClassesAreInTheDynamicTable, which reports the library path.
    EXPECT_TRUE(anyStartsWith(dynamicSymbols(), member)) << "not exported: " << member;
  }
}

// Works the other way round from the two tests above: it walks every symbol in the table and
// rejects those whose name begins with the internal namespace. withoutSymbolKind is applied first,
// because the prefix test looks only at the start of the text and a leading phrase such as
// "typeinfo for " would hide the namespace. For the same reason a wrapper method that merely takes
// a murra:: type among its parameters passes, since its own name comes first. An empty table
// passes too; the first test is the one that requires symbols to be present.
TEST(ExportedActionSymbols, NoInternalSymbolLeaks) {
  // Wrappers hold and forward to the library's objects; none of those may become visible.
  for (const std::string& symbol : dynamicSymbols())
    EXPECT_FALSE(murra::test::withoutSymbolKind(symbol).starts_with("murra::"))
        << "internal symbol exported: " << symbol;
}

}  // namespace
