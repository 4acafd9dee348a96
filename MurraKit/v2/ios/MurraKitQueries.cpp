/*
 * Carries database reads and writes from the MurraKit classes to the murra::database query classes
 * behind them. An object starts either from a driver, for which it builds its own query object, or
 * from an existing query object that it then shares. Both ways pass through required, which is why
 * the other methods dereference queries_ without a check. A read calls the wrapped select and
 * gives the result to exportQuery, which yields a MurraKitQuery of wrapped rows, tuples or single
 * values. A write hands its arguments on in the order received and returns the wrapped call's
 * number unchanged.
 */
#include <v2/ios/MurraKitQueries.h>

#include <database/ActionQueries.h>
#include <database/ActivityQueries.h>
#include <database/CommentListsQueries.h>
#include <database/CommentQueries.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <database/ProfileListsQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <database/RemoteFileIndexQueries.h>
#include <v2/ios/MurraKitQuerySupport.h>

#include <stdexcept>
#include <utility>

using murra::v2::ios::exportQuery;

namespace {

// A query class over nothing would fail at its first statement, far from the mistake.
template <typename Pointer>
Pointer required(Pointer pointer, const char* what) {
  // The test needs only a conversion to bool, so one template serves the driver pointers and the
  // query object pointers alike. Throwing while a member initializer runs means the constructor
  // never completes, so no object with an empty queries_ comes into being. A null given to the
  // post class reads "MurraKitPostQueries needs the database it runs on", whichever of its two
  // constructors was used.
  if (!pointer) throw std::invalid_argument(std::string(what) + " needs the database it runs on");
  // The pointer came in by value, so this return moves it. Together with the std::move at the call
  // sites, the reference travels into queries_ or make_shared without an extra count on the shared
  // object.
  return pointer;
}

}  // namespace

// The argument is evaluated before make_shared starts, so a null driver throws before an
// ActionQueries is allocated. Two wrappers made from the same driver get separate query objects
// over that one driver.
MurraKitActionQueries::MurraKitActionQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::ActionQueries>(required(std::move(driver), "MurraKitActionQueries"))) {
}

// Shares the caller's query object instead of building one, so it lives until its last holder lets
// go. An empty shared_ptr of either type compiles and throws in required, while a bare nullptr
// fits both constructors equally and is rejected as ambiguous.
MurraKitActionQueries::MurraKitActionQueries(std::shared_ptr<murra::database::ActionQueries> queries)
    : queries_(required(std::move(queries), "MurraKitActionQueries")) {}

// Reads come in pairs: this form wraps each row in a named class, and the Columns form gives the
// same wrapped select's columns as a tuple. A change to the select's columns has to be followed in
// both.
MurraKitQuery<MurraKitStoredAction> MurraKitActionQueries::selectAll() const {
  // The lambda takes the row by value so that it owns it and can move its strings into the
  // wrapper. With a const reference the std::move would still compile but would quietly copy.
  return exportQuery(queries_->selectAll(), [](auto row) { return MurraKitStoredAction(std::move(row)); });
}

// The tuple has no field names, so a caller depends on position alone. All three columns are
// strings, and reordering them in the wrapped select would compile and give callers the wrong
// values.
MurraKitQuery<std::tuple<std::string, std::string, std::string>> MurraKitActionQueries::selectAllColumns() const {
  // The mapper goes to the wrapped select rather than to exportQuery, so the values are tuples by
  // the time exportQuery sees them and need no second conversion. The pack accepts whatever number
  // of columns arrives, but the tuple fixes it at three, so a column added to the select stops the
  // build here.
  return exportQuery(queries_->selectAll(
      [](auto... columns) { return std::tuple<std::string, std::string, std::string>{std::move(columns)...}; }));
}

// The name is the wrapped method's name followed by the first parameter's name with a capital,
// here deleteAction plus Action_id. Methods with parameters in the other classes follow the same
// pattern, and those without parameters get no suffix.
std::int64_t MurraKitActionQueries::deleteActionAction_id(const std::string& action_id) {
  return queries_->deleteAction(action_id);
}

// Takes no key, so nothing in the call limits which actions it applies to.
std::int64_t MurraKitActionQueries::deleteAll() { return queries_->deleteAll(); }

// The suffix names action_type only because that parameter comes first. The id that
// deleteActionAction_id takes is the last argument here, not the first as in the insertOrReplace
// methods of the other classes.
std::int64_t MurraKitActionQueries::upsertActionAction_type(const std::string& action_type,
                                                            const std::string& action_json_body,
                                                            const std::string& action_id) {
  // Three strings in a row give the compiler nothing to check, so the order must be kept by hand:
  // type, JSON body, id. The body is passed on as it comes, with no parsing or validation at this
  // level.
  return queries_->upsertAction(action_type, action_json_body, action_id);
}

// Gives the wrapped object's toString text under the name description, so the wording is decided
// there and not in this class.
std::string MurraKitActionQueries::description() const { return queries_->toString(); }

// The driver is held by shared_ptr, so one driver can serve this class and the others at the same
// time, and no wrapper has to be destroyed before another.
MurraKitActivityQueries::MurraKitActivityQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(
          std::make_shared<murra::database::ActivityQueries>(required(std::move(driver), "MurraKitActivityQueries"))) {}

// Use this form when C++ code already holds an ActivityQueries: calls through the wrapper and
// calls on that object then reach the same instance.
MurraKitActivityQueries::MurraKitActivityQueries(std::shared_ptr<murra::database::ActivityQueries> queries)
    : queries_(required(std::move(queries), "MurraKitActivityQueries")) {}

// A query over one plain column has no row class and no Columns twin, since a string needs no
// wrapping.
MurraKitQuery<std::string> MurraKitActivityQueries::selectAllActivitiesIds() const {
  // The one-argument exportQuery leaves the element type as the wrapped query has it, so the
  // strings come through without a converter.
  return exportQuery(queries_->selectAllActivitiesIds());
}

// The result is a query and not a row, so the signature says nothing about an id that matches no
// activity. Callers have to allow for an empty result when they run it.
MurraKitQuery<MurraKitStoredActivity> MurraKitActivityQueries::selectActivityWithLocalIdLocal_id(
    const std::string& local_id) const {
  // The wrapped select is called without a mapper here, which makes it yield its own row type. The
  // lambda's auto parameter picks that type up, so only the MurraKitStoredActivity constructor
  // depends on it.
  return exportQuery(queries_->selectActivityWithLocalId(local_id),
                     [](auto row) { return MurraKitStoredActivity(std::move(row)); });
}

// The nine slot types line up one for one with the parameters of insertOrReplaceActivityLocal_id:
// four strings, one integer, three optionals, one integer. Keep the two in step when a column is
// added.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                         std::optional<std::string>, std::optional<std::string>, std::int64_t>>
MurraKitActivityQueries::selectActivityWithLocalIdLocal_idColumns(const std::string& local_id) const {
  // Both overloads of the wrapped select take the id first, and the mapper follows it. The lambda
  // captures nothing, so the tuples hold no reference to local_id or to this object.
  return exportQuery(queries_->selectActivityWithLocalId(local_id, [](auto... columns) {
    // The tuple type is written out again, rather than deduced, so that the values are converted
    // to exactly what the signature promises. An edit to the return type above has to be repeated
    // here.
    return std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                      std::optional<std::string>, std::optional<std::string>, std::int64_t>{std::move(columns)...};
  }));
}

// Takes the remote id where selectActivityWithLocalIdLocal_id takes the local one. Both are plain
// strings, so passing the wrong kind compiles and simply looks up the wrong value.
MurraKitQuery<MurraKitStoredActivity> MurraKitActivityQueries::selectActivityWithRemoteIdRemote_id(
    const std::string& remote_id) const {
  return exportQuery(queries_->selectActivityWithRemoteId(remote_id),
                     [](auto row) { return MurraKitStoredActivity(std::move(row)); });
}

// Has the same tuple layout as the lookup by local id, so a caller can handle the results of both
// with one piece of code. That holds only while the two signatures are changed together.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                         std::optional<std::string>, std::optional<std::string>, std::int64_t>>
MurraKitActivityQueries::selectActivityWithRemoteIdRemote_idColumns(const std::string& remote_id) const {
  return exportQuery(queries_->selectActivityWithRemoteId(remote_id, [](auto... columns) {
    // The pack expands left to right, so the first column lands in slot 0 and the ninth in slot 8.
    // An absent value in slots 5 to 7 stays an empty optional.
    return std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                      std::optional<std::string>, std::optional<std::string>, std::int64_t>{std::move(columns)...};
  }));
}

// Applies to the wrapped ActivityQueries call only; no other query class is called from here.
std::int64_t MurraKitActivityQueries::deleteAll() { return queries_->deleteAll(); }

// is_read is a 64-bit integer and not a bool. A C++ bool converts on the way in, true to 1 and
// false to 0, while another number such as 2 is passed on without being normalised.
std::int64_t MurraKitActivityQueries::insertOrReplaceActivityLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& profile_id, const std::string& key,
    std::int64_t is_read, const std::optional<std::string>& related_post_id,
    const std::optional<std::string>& related_comment_id, const std::optional<std::string>& related_profile_id,
    std::int64_t created_at) {
  // The three related ids sit side by side with the same optional type, in the order post,
  // comment, profile. Swapping two of them would compile and link the activity to the wrong thing.
  return queries_->insertOrReplaceActivity(local_id, remote_id, profile_id, key, is_read, related_post_id,
                                           related_comment_id, related_profile_id, created_at);
}

std::string MurraKitActivityQueries::description() const { return queries_->toString(); }

// Holds a query object of its own for list entries; the comments themselves go through
// MurraKitCommentQueries. Built from the same driver, the two wrappers work on the same database
// connection object.
MurraKitCommentListsQueries::MurraKitCommentListsQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::CommentListsQueries>(
          required(std::move(driver), "MurraKitCommentListsQueries"))) {}

MurraKitCommentListsQueries::MurraKitCommentListsQueries(std::shared_ptr<murra::database::CommentListsQueries> queries)
    : queries_(required(std::move(queries), "MurraKitCommentListsQueries")) {}

// Gives one string per entry rather than whole comments, so a caller that wants the comments has
// to look them up separately through MurraKitCommentQueries.
MurraKitQuery<std::string> MurraKitCommentListsQueries::selectAllCommentEntriesList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->selectAllCommentEntries(list_id));
}

// Although the row has a single column, it is wrapped in a class of its own, unlike the plain
// strings of selectAllCommentEntriesList_id.
MurraKitQuery<MurraKitMaxPositionCommentListEntry> MurraKitCommentListsQueries::maxPositionCommentListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->maxPositionCommentListEntry(list_id),
                     [](auto row) { return MurraKitMaxPositionCommentListEntry(std::move(row)); });
}

// The only slot is optional, so a row can arrive without a position. A caller that works out the
// next position from it needs a starting value of its own for that case.
MurraKitQuery<std::tuple<std::optional<std::int64_t>>>
MurraKitCommentListsQueries::maxPositionCommentListEntryList_idColumns(const std::string& list_id) const {
  // A position of 7 becomes a tuple holding an optional 7, and a missing one stays std::nullopt.
  // No default such as 0 is put in its place, so absent and zero remain distinguishable.
  return exportQuery(queries_->maxPositionCommentListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

// The row class differs from the one for the maximum even though both carry one optional position,
// so the two results cannot be mixed up by type. The Columns forms lose that protection, because
// their tuple types are identical.
MurraKitQuery<MurraKitMinPositionCommentListEntry> MurraKitCommentListsQueries::minPositionCommentListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->minPositionCommentListEntry(list_id),
                     [](auto row) { return MurraKitMinPositionCommentListEntry(std::move(row)); });
}

MurraKitQuery<std::tuple<std::optional<std::int64_t>>>
MurraKitCommentListsQueries::minPositionCommentListEntryList_idColumns(const std::string& list_id) const {
  return exportQuery(queries_->minPositionCommentListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

// The caller chooses the position, and nothing here checks for gaps, negative numbers or a
// position already in use. The two ids are both strings, so list first and comment second is an
// order the compiler cannot enforce.
std::int64_t MurraKitCommentListsQueries::insertOrReplaceCommentListEntryList_id(const std::string& list_id,
                                                                                 const std::string& local_comment_id,
                                                                                 std::int64_t position) {
  return queries_->insertOrReplaceCommentListEntry(list_id, local_comment_id, position);
}

// Limited to one list by list_id, whereas deletAll takes no list at all. Choosing between them
// decides whether other lists are affected.
std::int64_t MurraKitCommentListsQueries::clearAllCommentEntriesList_id(const std::string& list_id) {
  return queries_->clearAllCommentEntries(list_id);
}

// The wrapped class spells this method deletAll too, so the name has to change in both places, and
// in the callers, if it changes at all.
std::int64_t MurraKitCommentListsQueries::deletAll() { return queries_->deletAll(); }

std::string MurraKitCommentListsQueries::description() const { return queries_->toString(); }

// Required receives the wrapper's name and not the wrapped class's, so the exception points to the
// class the caller tried to construct.
MurraKitCommentQueries::MurraKitCommentQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(
          std::make_shared<murra::database::CommentQueries>(required(std::move(driver), "MurraKitCommentQueries"))) {}

MurraKitCommentQueries::MurraKitCommentQueries(std::shared_ptr<murra::database::CommentQueries> queries)
    : queries_(required(std::move(queries), "MurraKitCommentQueries")) {}

// Looks the comment up by the same local_id that comes first in insertOrReplaceCommentLocal_id.
MurraKitQuery<MurraKitStoredComment> MurraKitCommentQueries::selectCommentWithIdLocal_id(
    const std::string& local_id) const {
  return exportQuery(queries_->selectCommentWithId(local_id),
                     [](auto row) { return MurraKitStoredComment(std::move(row)); });
}

// Fourteen slots whose types match the parameters of insertOrReplaceCommentLocal_id in order. The
// fifth is the only optional, matching parent_post_comment_id there, so a comment without a parent
// has to be handled at that slot.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                         std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t, std::string,
                         std::string>>
MurraKitCommentQueries::selectCommentWithIdLocal_idColumns(const std::string& local_id) const {
  return exportQuery(queries_->selectCommentWithId(local_id, [](auto... columns) {
    // Slots 5 to 8 are four integers in a row, followed by a string at slot 9 and two more
    // integers. A swap inside such a run builds without complaint; a string moved into an integer
    // slot does not.
    return std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t, std::string,
                      std::string>{std::move(columns)...};
  }));
}

// Shares its row class with the lookup by local id, so code that consumes a stored comment need
// not know which id found it.
MurraKitQuery<MurraKitStoredComment> MurraKitCommentQueries::selectCommentWithRemoteIdRemote_id(
    const std::string& remote_id) const {
  return exportQuery(queries_->selectCommentWithRemoteId(remote_id),
                     [](auto row) { return MurraKitStoredComment(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                         std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t, std::string,
                         std::string>>
MurraKitCommentQueries::selectCommentWithRemoteIdRemote_idColumns(const std::string& remote_id) const {
  return exportQuery(queries_->selectCommentWithRemoteId(remote_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t, std::string,
                      std::string>{std::move(columns)...};
  }));
}

// The two timestamps stand between count_reply and liked, all four with the same integer type. No
// clock is read here: created_at and updated_at are whatever the caller supplies, in a unit this
// layer neither checks nor converts.
std::int64_t MurraKitCommentQueries::insertOrReplaceCommentLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& author_profile_id,
    const std::string& content, const std::optional<std::string>& parent_post_comment_id, std::int64_t count_reply,
    std::int64_t created_at, std::int64_t updated_at, std::int64_t liked, const std::string& postId,
    std::int64_t nb_likes, std::int64_t reported, const std::string& status, const std::string& tagged_profiles_ids) {
  // Fourteen positional arguments are passed straight through, so a parameter added to the wrapped
  // method must be put in the same place in the signature above and in this call.
  return queries_->insertOrReplaceComment(local_id, remote_id, author_profile_id, content, parent_post_comment_id,
                                          count_reply, created_at, updated_at, liked, postId, nb_likes, reported,
                                          status, tagged_profiles_ids);
}

// Calls nothing on the comment lists; MurraKitCommentListsQueries has a method of its own for
// clearing its entries.
std::int64_t MurraKitCommentQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitCommentQueries::description() const { return queries_->toString(); }

// If allocating or building the PostListsQueries throws, the exception passes to the caller and
// the driver reference taken by this constructor is released.
MurraKitPostListsQueries::MurraKitPostListsQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::PostListsQueries>(
          required(std::move(driver), "MurraKitPostListsQueries"))) {}

MurraKitPostListsQueries::MurraKitPostListsQueries(std::shared_ptr<murra::database::PostListsQueries> queries)
    : queries_(required(std::move(queries), "MurraKitPostListsQueries")) {}

// Returns the query without a row class because each entry is a single string. The const here is
// the wrapper's own promise: a shared_ptr does not pass const on to the object it points to.
MurraKitQuery<std::string> MurraKitPostListsQueries::selectAllPostEntriesList_id(const std::string& list_id) const {
  return exportQuery(queries_->selectAllPostEntries(list_id));
}

// An optional position is kept inside the row class, so a list that has no maximum to offer is
// something the caller must test for after running the query.
MurraKitQuery<MurraKitMaxPositionPostListEntry> MurraKitPostListsQueries::maxPositionPostListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->maxPositionPostListEntry(list_id),
                     [](auto row) { return MurraKitMaxPositionPostListEntry(std::move(row)); });
}

MurraKitQuery<std::tuple<std::optional<std::int64_t>>> MurraKitPostListsQueries::maxPositionPostListEntryList_idColumns(
    const std::string& list_id) const {
  // The mapper is generic although one column is expected. If the wrapped select ever delivered
  // two, the one-slot tuple could not be built from them and the error would appear at compile
  // time.
  return exportQuery(queries_->maxPositionPostListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

MurraKitQuery<MurraKitMinPositionPostListEntry> MurraKitPostListsQueries::minPositionPostListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->minPositionPostListEntry(list_id),
                     [](auto row) { return MurraKitMinPositionPostListEntry(std::move(row)); });
}

// Has exactly the same type as the Columns form for the maximum, so a caller that stores both
// results must keep them apart by variable name.
MurraKitQuery<std::tuple<std::optional<std::int64_t>>> MurraKitPostListsQueries::minPositionPostListEntryList_idColumns(
    const std::string& list_id) const {
  return exportQuery(queries_->minPositionPostListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

// Adding an entry does not involve MurraKitPostQueries, and no check is made here that
// local_post_id belongs to a stored post.
std::int64_t MurraKitPostListsQueries::insertOrReplacePostListEntryList_id(const std::string& list_id,
                                                                           const std::string& local_post_id,
                                                                           std::int64_t position) {
  return queries_->insertOrReplacePostListEntry(list_id, local_post_id, position);
}

// Takes a post and no list, so the call is not tied to one list. The other two removals narrow it
// differently: deletePostListEntryList_id needs both ids, and clearAllPostEntriesList_id needs
// only the list.
std::int64_t MurraKitPostListsQueries::deletePostListEntriesLocal_post_id(const std::string& local_post_id) {
  return queries_->deletePostListEntries(local_post_id);
}

std::int64_t MurraKitPostListsQueries::deletePostListEntryList_id(const std::string& list_id,
                                                                  const std::string& local_post_id) {
  // The list comes before the post, as in the insert. Both are strings, so reversed arguments
  // would compile and ask for a pair that was never meant.
  return queries_->deletePostListEntry(list_id, local_post_id);
}

std::int64_t MurraKitPostListsQueries::clearAllPostEntriesList_id(const std::string& list_id) {
  return queries_->clearAllPostEntries(list_id);
}

std::int64_t MurraKitPostListsQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitPostListsQueries::description() const { return queries_->toString(); }

MurraKitPostQueries::MurraKitPostQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::PostQueries>(required(std::move(driver), "MurraKitPostQueries"))) {}

MurraKitPostQueries::MurraKitPostQueries(std::shared_ptr<murra::database::PostQueries> queries)
    : queries_(required(std::move(queries), "MurraKitPostQueries")) {}

// Gives a query over stored posts by local id, the same key deletePostWithIdLocal_id takes.
MurraKitQuery<MurraKitStoredPost> MurraKitPostQueries::selectPostWithIdLocal_id(const std::string& local_id) const {
  return exportQuery(queries_->selectPostWithId(local_id), [](auto row) { return MurraKitStoredPost(std::move(row)); });
}

// Fifteen slots in the type order of insertOrReplacePostLocal_id, with the optional in third place
// and eight integers together at slots 6 to 13. Going by that order, slot 6 would be created_at
// and slot 13 nb_forks.
MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t, std::int64_t, std::string>>
MurraKitPostQueries::selectPostWithIdLocal_idColumns(const std::string& local_id) const {
  return exportQuery(queries_->selectPostWithId(local_id, [](auto... columns) {
    // The eight integers break across lines differently here than in the signature above, so
    // compare the two by counting the types and not by their layout.
    return std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                      std::int64_t, std::string>{std::move(columns)...};
  }));
}

// A post is looked up by remote id without the local id being known; the wrapped row is the same
// class as for the local lookup.
MurraKitQuery<MurraKitStoredPost> MurraKitPostQueries::selectPostWithRemoteIdRemote_id(
    const std::string& remote_id) const {
  return exportQuery(queries_->selectPostWithRemoteId(remote_id),
                     [](auto row) { return MurraKitStoredPost(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t, std::int64_t, std::string>>
MurraKitPostQueries::selectPostWithRemoteIdRemote_idColumns(const std::string& remote_id) const {
  return exportQuery(queries_->selectPostWithRemoteId(remote_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                      std::int64_t, std::string>{std::move(columns)...};
  }));
}

// Takes no filter and no limit, so the size of the result is bounded only by what the wrapped
// query selects.
MurraKitQuery<MurraKitStoredPost> MurraKitPostQueries::selectAll() const {
  return exportQuery(queries_->selectAll(), [](auto row) { return MurraKitStoredPost(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t, std::int64_t, std::string>>
MurraKitPostQueries::selectAllColumns() const {
  // With no id to pass, the mapper is the sole argument. That argument is what separates this call
  // from the plain selectAll used above.
  return exportQuery(queries_->selectAll([](auto... columns) {
    return std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                      std::int64_t, std::string>{std::move(columns)...};
  }));
}

// related_remote_project_ids is a single optional string despite its plural name, so this layer
// does no splitting or joining. The flags is_liked, is_bookmarked and is_reported are integers and
// are forwarded without being limited to 0 and 1.
std::int64_t MurraKitPostQueries::insertOrReplacePostLocal_id(
    const std::string& local_id, const std::string& remote_id,
    const std::optional<std::string>& related_remote_project_ids, const std::string& status,
    const std::string& json_data, const std::string& type, std::int64_t created_at, std::int64_t updated_at,
    std::int64_t is_liked, std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
    std::int64_t nb_comments, std::int64_t nb_forks, const std::string& author_profile_id) {
  // status, json_data and type come in that order here, while insertOrReplaceProjectLocal_id takes
  // json_data and type first and status after the timestamps. Copying a call from one class to the
  // other would compile for those strings only by accident of position.
  return queries_->insertOrReplacePost(local_id, remote_id, related_remote_project_ids, status, json_data, type,
                                       created_at, updated_at, is_liked, is_bookmarked, is_reported, nb_likes,
                                       nb_comments, nb_forks, author_profile_id);
}

// Makes no call on the post lists. Their entries have a separate method,
// deletePostListEntriesLocal_post_id in MurraKitPostListsQueries, so code that removes a post
// should decide about both.
std::int64_t MurraKitPostQueries::deletePostWithIdLocal_id(const std::string& local_id) {
  return queries_->deletePostWithId(local_id);
}

std::int64_t MurraKitPostQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitPostQueries::description() const { return queries_->toString(); }

// Follows the same construction path as the other list classes, so a null driver is reported here
// and not at the first read of a list.
MurraKitProfileListsQueries::MurraKitProfileListsQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::ProfileListsQueries>(
          required(std::move(driver), "MurraKitProfileListsQueries"))) {}

MurraKitProfileListsQueries::MurraKitProfileListsQueries(std::shared_ptr<murra::database::ProfileListsQueries> queries)
    : queries_(required(std::move(queries), "MurraKitProfileListsQueries")) {}

MurraKitQuery<std::string> MurraKitProfileListsQueries::selectAllProfileEntriesList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->selectAllProfileEntries(list_id));
}

// Yields the count as a query of one integer type rather than as a number, so the caller still has
// to run it. No converter is needed, as the integer is exported as it stands.
MurraKitQuery<std::int64_t> MurraKitProfileListsQueries::countAllProfileEntriesList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->countAllProfileEntries(list_id));
}

// Written to the same pattern as the comment, post and project lists: list, then item, then
// position. A helper that fills several kinds of list can rely on that order.
std::int64_t MurraKitProfileListsQueries::insertOrReplaceProfileListEntryList_id(const std::string& list_id,
                                                                                 const std::string& local_profile_id,
                                                                                 std::int64_t position) {
  return queries_->insertOrReplaceProfileListEntry(list_id, local_profile_id, position);
}

// Replacing a list's contents takes this call followed by one insert per entry. Nothing here
// groups them into a transaction, so a caller that needs them to succeed together must arrange
// that itself.
std::int64_t MurraKitProfileListsQueries::clearAllProfileEntriesList_id(const std::string& list_id) {
  return queries_->clearAllProfileEntries(list_id);
}

std::int64_t MurraKitProfileListsQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitProfileListsQueries::description() const { return queries_->toString(); }

MurraKitProfileQueries::MurraKitProfileQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(
          std::make_shared<murra::database::ProfileQueries>(required(std::move(driver), "MurraKitProfileQueries"))) {}

MurraKitProfileQueries::MurraKitProfileQueries(std::shared_ptr<murra::database::ProfileQueries> queries)
    : queries_(required(std::move(queries), "MurraKitProfileQueries")) {}

// MurraKitStoredProfile receives the complete row by move, so no profile string is copied in the
// lambda body.
MurraKitQuery<MurraKitStoredProfile> MurraKitProfileQueries::selectProfileWithIdLocal_id(
    const std::string& local_id) const {
  return exportQuery(queries_->selectProfileWithId(local_id),
                     [](auto row) { return MurraKitStoredProfile(std::move(row)); });
}

// Twelve slots, six strings followed by six integers, matching the parameter types of
// insertOrReplaceProfileLocal_id. None is optional, so a missing value has no representation of
// its own here.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
MurraKitProfileQueries::selectProfileWithIdLocal_idColumns(const std::string& local_id) const {
  return exportQuery(queries_->selectProfileWithId(local_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>{std::move(columns)...};
  }));
}

// Differs from the local lookup only in the wrapped select it calls, so a change to the profile
// row class reaches both as well as selectAll.
MurraKitQuery<MurraKitStoredProfile> MurraKitProfileQueries::selectProfileWithRemoteIdRemote_id(
    const std::string& remote_id) const {
  return exportQuery(queries_->selectProfileWithRemoteId(remote_id),
                     [](auto row) { return MurraKitStoredProfile(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
MurraKitProfileQueries::selectProfileWithRemoteIdRemote_idColumns(const std::string& remote_id) const {
  return exportQuery(queries_->selectProfileWithRemoteId(remote_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>{std::move(columns)...};
  }));
}

MurraKitQuery<MurraKitStoredProfile> MurraKitProfileQueries::selectAll() const {
  return exportQuery(queries_->selectAll(), [](auto row) { return MurraKitStoredProfile(std::move(row)); });
}

// Uses the tuple type of the two profile lookups. That type is spelled out six times in this
// class's definitions, twice per Columns method, and all of them must follow a new column.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                         std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
MurraKitProfileQueries::selectAllColumns() const {
  return exportQuery(queries_->selectAll([](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>{std::move(columns)...};
  }));
}

// The integers mix counts and flags: three counts, then is_followed and is_reported, then nb_posts
// as a count again. Placing nb_posts next to the other counts would shift both flags without a
// compile error.
std::int64_t MurraKitProfileQueries::insertOrReplaceProfileLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& username,
    const std::string& display_name, const std::string& picture_file_id, const std::string& biography,
    std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes, std::int64_t is_followed,
    std::int64_t is_reported, std::int64_t nb_posts) {
  return queries_->insertOrReplaceProfile(local_id, remote_id, username, display_name, picture_file_id, biography,
                                          nb_follows, nb_followers, nb_likes, is_followed, is_reported, nb_posts);
}

// Takes the local id; a caller holding only a remote id has to find the profile through
// selectProfileWithRemoteIdRemote_id first.
std::int64_t MurraKitProfileQueries::deleteProfileWithIdLocal_id(const std::string& local_id) {
  return queries_->deleteProfileWithId(local_id);
}

std::int64_t MurraKitProfileQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitProfileQueries::description() const { return queries_->toString(); }

MurraKitProjectListsQueries::MurraKitProjectListsQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::ProjectListsQueries>(
          required(std::move(driver), "MurraKitProjectListsQueries"))) {}

// The wrapper keeps the passed object alive, so the caller may drop its own pointer straight after
// construction.
MurraKitProjectListsQueries::MurraKitProjectListsQueries(std::shared_ptr<murra::database::ProjectListsQueries> queries)
    : queries_(required(std::move(queries), "MurraKitProjectListsQueries")) {}

MurraKitQuery<std::string> MurraKitProjectListsQueries::selectAllProjectEntriesList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->selectAllProjectEntries(list_id));
}

// Asks for one list's entry row; nothing is cached in the wrapper, so each call builds a new query
// from the wrapped object.
MurraKitQuery<MurraKitMaxPositionProjectListEntry> MurraKitProjectListsQueries::maxPositionProjectListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->maxPositionProjectListEntry(list_id),
                     [](auto row) { return MurraKitMaxPositionProjectListEntry(std::move(row)); });
}

MurraKitQuery<std::tuple<std::optional<std::int64_t>>>
MurraKitProjectListsQueries::maxPositionProjectListEntryList_idColumns(const std::string& list_id) const {
  // list_id must precede the mapper, since the wrapped select takes its bind values first and the
  // mapping callable last.
  return exportQuery(queries_->maxPositionProjectListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

// Together with the maximum this lets a caller find both ends of a list, for instance to add
// before the first entry or after the last. An absent position needs handling at either end.
MurraKitQuery<MurraKitMinPositionProjectListEntry> MurraKitProjectListsQueries::minPositionProjectListEntryList_id(
    const std::string& list_id) const {
  return exportQuery(queries_->minPositionProjectListEntry(list_id),
                     [](auto row) { return MurraKitMinPositionProjectListEntry(std::move(row)); });
}

MurraKitQuery<std::tuple<std::optional<std::int64_t>>>
MurraKitProjectListsQueries::minPositionProjectListEntryList_idColumns(const std::string& list_id) const {
  return exportQuery(queries_->minPositionProjectListEntry(
      list_id, [](auto... columns) { return std::tuple<std::optional<std::int64_t>>{std::move(columns)...}; }));
}

std::int64_t MurraKitProjectListsQueries::insertOrReplaceProjectListEntryList_id(const std::string& list_id,
                                                                                 const std::string& local_project_id,
                                                                                 std::int64_t position) {
  // The wrapped call's number comes back as is; this layer attaches no meaning to it and does not
  // turn a value such as 0 into an error.
  return queries_->insertOrReplaceProjectListEntry(list_id, local_project_id, position);
}

std::int64_t MurraKitProjectListsQueries::clearAllProjectEntriesList_id(const std::string& list_id) {
  return queries_->clearAllProjectEntries(list_id);
}

// Needs the list as well as the project, so removing a project from several lists takes one call
// per list.
std::int64_t MurraKitProjectListsQueries::deleteProjectListEntryList_id(const std::string& list_id,
                                                                        const std::string& local_project_id) {
  return queries_->deleteProjectListEntry(list_id, local_project_id);
}

std::int64_t MurraKitProjectListsQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitProjectListsQueries::description() const { return queries_->toString(); }

// Exceptions other than the null check's are not caught or translated either, here or in the
// methods below, so callers see whatever the database classes throw.
MurraKitProjectQueries::MurraKitProjectQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(
          std::make_shared<murra::database::ProjectQueries>(required(std::move(driver), "MurraKitProjectQueries"))) {}

MurraKitProjectQueries::MurraKitProjectQueries(std::shared_ptr<murra::database::ProjectQueries> queries)
    : queries_(required(std::move(queries), "MurraKitProjectQueries")) {}

MurraKitQuery<MurraKitStoredProject> MurraKitProjectQueries::selectProjectWithIdLocal_id(
    const std::string& local_id) const {
  return exportQuery(queries_->selectProjectWithId(local_id),
                     [](auto row) { return MurraKitStoredProject(std::move(row)); });
}

// Eight slots, with the only optional at the end. The type order follows
// insertOrReplaceProjectLocal_id, where that last place is orignal_remote_post_id.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                         std::optional<std::string>>>
MurraKitProjectQueries::selectProjectWithIdLocal_idColumns(const std::string& local_id) const {
  return exportQuery(queries_->selectProjectWithId(local_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                      std::optional<std::string>>{std::move(columns)...};
  }));
}

// The local and remote lookups are separate methods with no fallback between them: an id that
// matches nothing here is not tried again as a local id.
MurraKitQuery<MurraKitStoredProject> MurraKitProjectQueries::selectProjectWithRemoteIdRemote_id(
    const std::string& remote_id) const {
  return exportQuery(queries_->selectProjectWithRemoteId(remote_id),
                     [](auto row) { return MurraKitStoredProject(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                         std::optional<std::string>>>
MurraKitProjectQueries::selectProjectWithRemoteIdRemote_idColumns(const std::string& remote_id) const {
  return exportQuery(queries_->selectProjectWithRemoteId(remote_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                      std::optional<std::string>>{std::move(columns)...};
  }));
}

MurraKitQuery<MurraKitStoredProject> MurraKitProjectQueries::selectAll() const {
  return exportQuery(queries_->selectAll(), [](auto row) { return MurraKitStoredProject(std::move(row)); });
}

// Repeats the tuple layout of the project lookups, so slot 7 is the optional in all three Columns
// forms.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                         std::optional<std::string>>>
MurraKitProjectQueries::selectAllColumns() const {
  return exportQuery(queries_->selectAll([](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                      std::optional<std::string>>{std::move(columns)...};
  }));
}

// The last parameter may be std::nullopt, and it reaches the wrapped call in that state. The
// spelling of orignal_remote_post_id is local to this signature and the call below, as arguments
// are matched by position.
std::int64_t MurraKitProjectQueries::insertOrReplaceProjectLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& json_data, const std::string& type,
    std::int64_t created_at, std::int64_t updated_at, const std::string& status,
    const std::optional<std::string>& orignal_remote_post_id) {
  return queries_->insertOrReplaceProject(local_id, remote_id, json_data, type, created_at, updated_at, status,
                                          orignal_remote_post_id);
}

std::int64_t MurraKitProjectQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitProjectQueries::description() const { return queries_->toString(); }

MurraKitRemoteFileIndexQueries::MurraKitRemoteFileIndexQueries(std::shared_ptr<murra::database::MurraDriver> driver)
    : queries_(std::make_shared<murra::database::RemoteFileIndexQueries>(
          required(std::move(driver), "MurraKitRemoteFileIndexQueries"))) {}

MurraKitRemoteFileIndexQueries::MurraKitRemoteFileIndexQueries(
    std::shared_ptr<murra::database::RemoteFileIndexQueries> queries)
    : queries_(required(std::move(queries), "MurraKitRemoteFileIndexQueries")) {}

// Finds an index row by the local file entry id, the key that the insert takes first and the
// single-row delete takes alone.
MurraKitQuery<MurraKitStoredRemoteFileIndex>
MurraKitRemoteFileIndexQueries::selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(
    const std::string& local_file_entry_id) const {
  return exportQuery(queries_->selectRemoteFileIndexWithLocalFileEntryId(local_file_entry_id),
                     [](auto row) { return MurraKitStoredRemoteFileIndex(std::move(row)); });
}

// The last two slots are optional and match remote_orvik_file_id and internal_path in the insert
// by type and order. An index row can therefore exist without either of them.
MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
MurraKitRemoteFileIndexQueries::selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_idColumns(
    const std::string& local_file_entry_id) const {
  return exportQuery(queries_->selectRemoteFileIndexWithLocalFileEntryId(local_file_entry_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>{
        std::move(columns)...};
  }));
}

// Unlike the other lookups, this one takes an optional key, as the remote id may be absent from a
// row. std::nullopt is passed on and not rejected here; what it matches is decided by the wrapped
// query.
MurraKitQuery<MurraKitStoredRemoteFileIndex>
MurraKitRemoteFileIndexQueries::selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_id(
    const std::optional<std::string>& remote_orvik_file_id) const {
  return exportQuery(queries_->selectRemoteFileIndexWithRemoteFileId(remote_orvik_file_id),
                     [](auto row) { return MurraKitStoredRemoteFileIndex(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
MurraKitRemoteFileIndexQueries::selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_idColumns(
    const std::optional<std::string>& remote_orvik_file_id) const {
  // The optional key is forwarded as a whole and is not unwrapped first, so an empty one cannot
  // throw std::bad_optional_access at this point.
  return exportQuery(queries_->selectRemoteFileIndexWithRemoteFileId(remote_orvik_file_id, [](auto... columns) {
    return std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>{
        std::move(columns)...};
  }));
}

// selecAll is the spelling of the wrapped method as well, and the call depends on it. The Columns
// form takes the same stem.
MurraKitQuery<MurraKitStoredRemoteFileIndex> MurraKitRemoteFileIndexQueries::selecAll() const {
  return exportQuery(queries_->selecAll(), [](auto row) { return MurraKitStoredRemoteFileIndex(std::move(row)); });
}

MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
MurraKitRemoteFileIndexQueries::selecAllColumns() const {
  return exportQuery(queries_->selecAll([](auto... columns) {
    return std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>{
        std::move(columns)...};
  }));
}

// Has its own row class instead of MurraKitStoredRemoteFileIndex, because its columns are not the
// same: compare the two tuple types of the Columns forms.
MurraKitQuery<MurraKitSelectGarbageableIndexes> MurraKitRemoteFileIndexQueries::selectGarbageableIndexes() const {
  return exportQuery(queries_->selectGarbageableIndexes(),
                     [](auto row) { return MurraKitSelectGarbageableIndexes(std::move(row)); });
}

// All four slots are plain strings, whereas the stored index row has optionals in the last two.
// Code written for the rows of selecAllColumns must not be reused here by position without that
// difference in mind.
MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string>>
MurraKitRemoteFileIndexQueries::selectGarbageableIndexesColumns() const {
  return exportQuery(queries_->selectGarbageableIndexes([](auto... columns) {
    return std::tuple<std::string, std::string, std::string, std::string>{std::move(columns)...};
  }));
}

// Both ids of the file are supplied by the caller, and the remote one and internal_path may be
// left empty. The two optionals have the same type, so exchanging them would store a path as an id
// unnoticed.
std::int64_t MurraKitRemoteFileIndexQueries::insertOrReplaceRemoteFileIndexLocal_file_entry_id(
    const std::string& local_file_entry_id, const std::string& extension,
    const std::optional<std::string>& remote_orvik_file_id, const std::optional<std::string>& internal_path) {
  return queries_->insertOrReplaceRemoteFileIndex(local_file_entry_id, extension, remote_orvik_file_id, internal_path);
}

std::int64_t MurraKitRemoteFileIndexQueries::deleteRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(
    const std::string& local_file_entry_id) {
  // Works on the index row through the wrapped query object alone; no file is opened or removed by
  // this method.
  return queries_->deleteRemoteFileIndexWithLocalFileEntryId(local_file_entry_id);
}

// Takes no condition, unlike the read for garbageable indexes, whose result is not consulted here.
std::int64_t MurraKitRemoteFileIndexQueries::deleteAll() { return queries_->deleteAll(); }

std::string MurraKitRemoteFileIndexQueries::description() const { return queries_->toString(); }
