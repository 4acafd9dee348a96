/*
 * Implements the exported value types that carry stored rows and query results. Each class wraps
 * one Row in row_, built either from separate field values or from a finished Row, and the
 * accessors hand the fields back unconverted. The methods are const: a changed value is made by
 * building a new object through a doCopy method, and nothing here writes to a database. Equality,
 * hashing and text are passed on to Row's own operator==, std::hash<Row> and
 * murra::database::toString, so a wrapper answers as its row would.
 */
#include <v2/ios/MurraKitDatabaseRows.h>

#include <functional>
#include <utility>

// The values reach Row by position, not by name. All three are strings, so swapping two arguments,
// or reordering Row's members, still compiles and files the text under the wrong field. Keep this
// order in step with Row.
MurraKitStoredAction::MurraKitStoredAction(const std::string& action_id, const std::string& action_type,
                                           const std::string& action_json_body)
    : row_{action_id, action_type, action_json_body} {}

// Row is taken by value so that the move has an object of its own to empty: a caller passing a
// temporary avoids copying the strings, while one passing a named row keeps it intact. With a
// const reference parameter the std::move would quietly turn into a copy.
MurraKitStoredAction::MurraKitStoredAction(Row row) : row_(std::move(row)) {}

// Despite the name, this replaces every field, not just action_id. The current row_ is never read,
// so unchanged fields must be passed in too: to change only the type, call
// a.doCopyAction_id(a.action_id(), "x", a.action_json_body()). Passing the object's own accessors
// is fine even when the result is assigned back to it, because the new object is complete before
// the assignment starts.
MurraKitStoredAction MurraKitStoredAction::doCopyAction_id(const std::string& action_id, const std::string& action_type,
                                                           const std::string& action_json_body) const {
  return MurraKitStoredAction(action_id, action_type, action_json_body);
}

// The string accessors return references into row_, so they live only as long as this object. Copy
// the string when reading from a temporary, such as the result of a doCopy call, if it is needed
// after that statement.
const std::string& MurraKitStoredAction::action_id() const { return row_.action_id; }
const std::string& MurraKitStoredAction::action_type() const { return row_.action_type; }
// The body is returned as the text that was stored; nothing here parses it or checks its form.
const std::string& MurraKitStoredAction::action_json_body() const { return row_.action_json_body; }

// Row's operator== decides what counts as equal. A field added to Row takes part in this
// comparison only if that operator covers it.
bool MurraKitStoredAction::isEqual(const MurraKitStoredAction& other) const { return row_ == other.row_; }
// Must agree with isEqual: two rows that compare equal have to hash alike, or hashed containers
// will miss entries. This needs a std::hash specialisation for Row, because the standard one is
// disabled for plain class types and the line would not compile.
std::size_t MurraKitStoredAction::hash() const { return std::hash<Row>{}(row_); }
// The toString overload is chosen by the type of row_, so the text follows the row's type and not
// the wrapper's class name.
std::string MurraKitStoredAction::description() const { return murra::database::toString(row_); }

// Four strings, a number, three optional strings, then a number. The compiler catches a string
// passed where a number belongs, but not a mix-up among the first four or among the three related
// ids. A plain string is also accepted for a related id, and then becomes a present value even
// when it is empty.
MurraKitStoredActivity::MurraKitStoredActivity(const std::string& local_id, const std::string& remote_id,
                                               const std::string& profile_id, const std::string& key,
                                               std::int64_t is_read, const std::optional<std::string>& related_post_id,
                                               const std::optional<std::string>& related_comment_id,
                                               const std::optional<std::string>& related_profile_id,
                                               std::int64_t created_at)
    : row_{local_id,        remote_id,          profile_id,         key,       is_read,
           related_post_id, related_comment_id, related_profile_id, created_at} {}

MurraKitStoredActivity::MurraKitStoredActivity(Row row) : row_(std::move(row)) {}

// All nine fields come from the arguments. To turn is_read from 0 to 1, pass 1 in the fifth place
// and the other eight from this object's accessors; a related id passed as std::nullopt is dropped
// from the copy, not inherited.
MurraKitStoredActivity MurraKitStoredActivity::doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                                              const std::string& profile_id, const std::string& key,
                                                              std::int64_t is_read,
                                                              const std::optional<std::string>& related_post_id,
                                                              const std::optional<std::string>& related_comment_id,
                                                              const std::optional<std::string>& related_profile_id,
                                                              std::int64_t created_at) const {
  return MurraKitStoredActivity(local_id, remote_id, profile_id, key, is_read, related_post_id, related_comment_id,
                                related_profile_id, created_at);
}

const std::string& MurraKitStoredActivity::local_id() const { return row_.local_id; }
const std::string& MurraKitStoredActivity::remote_id() const { return row_.remote_id; }
const std::string& MurraKitStoredActivity::profile_id() const { return row_.profile_id; }
const std::string& MurraKitStoredActivity::key() const { return row_.key; }
// Kept as a 64-bit integer and not turned into a bool; nothing here limits it to 0 and 1.
std::int64_t MurraKitStoredActivity::is_read() const { return row_.is_read; }
// The three related ids can each be absent. Test for a value before dereferencing, since reading
// an empty optional with * is undefined behaviour. An absent id and a present but empty string are
// different states, and value_or("") would merge them.
const std::optional<std::string>& MurraKitStoredActivity::related_post_id() const { return row_.related_post_id; }
const std::optional<std::string>& MurraKitStoredActivity::related_comment_id() const { return row_.related_comment_id; }
const std::optional<std::string>& MurraKitStoredActivity::related_profile_id() const { return row_.related_profile_id; }
// Returned exactly as stored. No unit or time zone is applied here, so callers must use the one
// the row was written with.
std::int64_t MurraKitStoredActivity::created_at() const { return row_.created_at; }

bool MurraKitStoredActivity::isEqual(const MurraKitStoredActivity& other) const { return row_ == other.row_; }
std::size_t MurraKitStoredActivity::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredActivity::description() const { return murra::database::toString(row_); }

// The risky stretch is count_reply, created_at, updated_at and liked: four neighbouring 64-bit
// integers that can trade places without a compile error. postId then separates them from nb_likes
// and reported, so liked and reported do not sit together. The initialiser keeps one field per
// line so that it can be checked against the parameter list.
MurraKitStoredComment::MurraKitStoredComment(const std::string& local_id, const std::string& remote_id,
                                             const std::string& author_profile_id, const std::string& content,
                                             const std::optional<std::string>& parent_post_comment_id,
                                             std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at,
                                             std::int64_t liked, const std::string& postId, std::int64_t nb_likes,
                                             std::int64_t reported, const std::string& status,
                                             const std::string& tagged_profiles_ids)
    : row_{local_id,
           remote_id,
           author_profile_id,
           content,
           parent_post_comment_id,
           count_reply,
           created_at,
           updated_at,
           liked,
           postId,
           nb_likes,
           reported,
           status,
           tagged_profiles_ids} {}

MurraKitStoredComment::MurraKitStoredComment(Row row) : row_(std::move(row)) {}

// Related fields are not adjusted for each other. With liked 0 and nb_likes 4, a copy that passes
// liked 1 and nb_likes() still holds 4; the caller has to pass 5 as well if the count should move.
// In the same way updated_at stays as passed.
MurraKitStoredComment MurraKitStoredComment::doCopyLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& author_profile_id,
    const std::string& content, const std::optional<std::string>& parent_post_comment_id, std::int64_t count_reply,
    std::int64_t created_at, std::int64_t updated_at, std::int64_t liked, const std::string& postId,
    std::int64_t nb_likes, std::int64_t reported, const std::string& status,
    const std::string& tagged_profiles_ids) const {
  return MurraKitStoredComment(local_id, remote_id, author_profile_id, content, parent_post_comment_id, count_reply,
                               created_at, updated_at, liked, postId, nb_likes, reported, status, tagged_profiles_ids);
}

const std::string& MurraKitStoredComment::local_id() const { return row_.local_id; }
const std::string& MurraKitStoredComment::remote_id() const { return row_.remote_id; }
const std::string& MurraKitStoredComment::author_profile_id() const { return row_.author_profile_id; }
const std::string& MurraKitStoredComment::content() const { return row_.content; }
// Empty when the row holds no parent id. Check for a value rather than for an empty string,
// because an optional holding "" still counts as present.
const std::optional<std::string>& MurraKitStoredComment::parent_post_comment_id() const {
  return row_.parent_post_comment_id;
}
// A stored number, not a count made on request. Nothing here compares it with the replies that
// exist, and the type is signed, so a negative value would pass through as it is.
std::int64_t MurraKitStoredComment::count_reply() const { return row_.count_reply; }
std::int64_t MurraKitStoredComment::created_at() const { return row_.created_at; }
std::int64_t MurraKitStoredComment::updated_at() const { return row_.updated_at; }
std::int64_t MurraKitStoredComment::liked() const { return row_.liked; }
// Returned by reference like the other strings, and never absent: unlike parent_post_comment_id it
// has no empty-optional state.
const std::string& MurraKitStoredComment::postId() const { return row_.postId; }
std::int64_t MurraKitStoredComment::nb_likes() const { return row_.nb_likes; }
std::int64_t MurraKitStoredComment::reported() const { return row_.reported; }
const std::string& MurraKitStoredComment::status() const { return row_.status; }
// One string for all the ids. Splitting it is left to the caller, and an empty string is the only
// way this type can show that there are none.
const std::string& MurraKitStoredComment::tagged_profiles_ids() const { return row_.tagged_profiles_ids; }

bool MurraKitStoredComment::isEqual(const MurraKitStoredComment& other) const { return row_ == other.row_; }
std::size_t MurraKitStoredComment::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredComment::description() const { return murra::database::toString(row_); }

// The list id comes first and the comment id second. Both are strings, so reversing them compiles
// and gives an entry that names the wrong list and the wrong comment.
MurraKitStoredCommentListEntries::MurraKitStoredCommentListEntries(const std::string& list_id,
                                                                   const std::string& local_comment_id,
                                                                   std::int64_t position)
    : row_{list_id, local_comment_id, position} {}

MurraKitStoredCommentListEntries::MurraKitStoredCommentListEntries(Row row) : row_(std::move(row)) {}

// Going from position 3 to 7 means passing the same two ids and 7. The result is a separate
// object: this entry still says 3, and so does any stored row until something else writes the new
// one.
MurraKitStoredCommentListEntries MurraKitStoredCommentListEntries::doCopyList_id(const std::string& list_id,
                                                                                 const std::string& local_comment_id,
                                                                                 std::int64_t position) const {
  return MurraKitStoredCommentListEntries(list_id, local_comment_id, position);
}

const std::string& MurraKitStoredCommentListEntries::list_id() const { return row_.list_id; }
const std::string& MurraKitStoredCommentListEntries::local_comment_id() const { return row_.local_comment_id; }
// The position is handed out as stored. This class does not check that it is unique within the
// list, free of gaps or non-negative.
std::int64_t MurraKitStoredCommentListEntries::position() const { return row_.position; }

bool MurraKitStoredCommentListEntries::isEqual(const MurraKitStoredCommentListEntries& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitStoredCommentListEntries::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredCommentListEntries::description() const { return murra::database::toString(row_); }

// The single field is optional so that having no maximum can be told apart from a maximum of 0. A
// plain integer converts to a present value, and std::nullopt gives the empty state.
MurraKitMaxPositionCommentListEntry::MurraKitMaxPositionCommentListEntry(
    const std::optional<std::int64_t>& max_position)
    : row_{max_position} {}

// Moving gains little for a row this small; the form is the same as in the other classes, so they
// can all be built from a Row in one way.
MurraKitMaxPositionCommentListEntry::MurraKitMaxPositionCommentListEntry(Row row) : row_(std::move(row)) {}

// With only one field, the copy takes nothing from this object and equals a newly constructed one.
// Passing std::nullopt clears the value.
MurraKitMaxPositionCommentListEntry MurraKitMaxPositionCommentListEntry::doCopyMax_position(
    const std::optional<std::int64_t>& max_position) const {
  return MurraKitMaxPositionCommentListEntry(max_position);
}

// Using the result as a condition asks whether a value is present, not whether it is non-zero: a
// stored 0 is true and an empty one is false. value_or(0) gives 0 for both, so check has_value()
// first where the difference matters. Unlike the plain integer accessors this returns a reference,
// which must not outlive the object.
const std::optional<std::int64_t>& MurraKitMaxPositionCommentListEntry::max_position() const {
  return row_.max_position;
}

bool MurraKitMaxPositionCommentListEntry::isEqual(const MurraKitMaxPositionCommentListEntry& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitMaxPositionCommentListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMaxPositionCommentListEntry::description() const { return murra::database::toString(row_); }

// Has the same shape as the maximum class but is a type of its own, so isEqual cannot be given one
// in place of the other.
MurraKitMinPositionCommentListEntry::MurraKitMinPositionCommentListEntry(
    const std::optional<std::int64_t>& min_position)
    : row_{min_position} {}

MurraKitMinPositionCommentListEntry::MurraKitMinPositionCommentListEntry(Row row) : row_(std::move(row)) {}

// The argument alone decides the result; the minimum held here is not compared with it, so a
// larger value is accepted as readily as a smaller one.
MurraKitMinPositionCommentListEntry MurraKitMinPositionCommentListEntry::doCopyMin_position(
    const std::optional<std::int64_t>& min_position) const {
  return MurraKitMinPositionCommentListEntry(min_position);
}

// A negative minimum such as -3 is an ordinary present value. Do not use a negative number as a
// sign for "none"; the empty optional already says that.
const std::optional<std::int64_t>& MurraKitMinPositionCommentListEntry::min_position() const {
  return row_.min_position;
}

bool MurraKitMinPositionCommentListEntry::isEqual(const MurraKitMinPositionCommentListEntry& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitMinPositionCommentListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMinPositionCommentListEntry::description() const { return murra::database::toString(row_); }

// Eight 64-bit integers follow one another from created_at to nb_forks, and any two of them can be
// swapped without a compile error. The initialiser lists three fields per line and is read across,
// not down: after type come created_at, updated_at and is_liked. A new field must go in the same
// place in the parameters, the initialiser, doCopyLocal_id and Row.
MurraKitStoredPost::MurraKitStoredPost(const std::string& local_id, const std::string& remote_id,
                                       const std::optional<std::string>& related_remote_project_ids,
                                       const std::string& status, const std::string& json_data, const std::string& type,
                                       std::int64_t created_at, std::int64_t updated_at, std::int64_t is_liked,
                                       std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
                                       std::int64_t nb_comments, std::int64_t nb_forks,
                                       const std::string& author_profile_id)
    : row_{local_id,      remote_id,   related_remote_project_ids,
           status,        json_data,   type,
           created_at,    updated_at,  is_liked,
           is_bookmarked, is_reported, nb_likes,
           nb_comments,   nb_forks,    author_profile_id} {}

MurraKitStoredPost::MurraKitStoredPost(Row row) : row_(std::move(row)) {}

// Takes all fifteen fields, and none of them is filled in for the caller. In particular updated_at
// is not moved forward: passing a new status together with updated_at() yields a changed post that
// still carries the old time.
MurraKitStoredPost MurraKitStoredPost::doCopyLocal_id(
    const std::string& local_id, const std::string& remote_id,
    const std::optional<std::string>& related_remote_project_ids, const std::string& status,
    const std::string& json_data, const std::string& type, std::int64_t created_at, std::int64_t updated_at,
    std::int64_t is_liked, std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
    std::int64_t nb_comments, std::int64_t nb_forks, const std::string& author_profile_id) const {
  return MurraKitStoredPost(local_id, remote_id, related_remote_project_ids, status, json_data, type, created_at,
                            updated_at, is_liked, is_bookmarked, is_reported, nb_likes, nb_comments, nb_forks,
                            author_profile_id);
}

const std::string& MurraKitStoredPost::local_id() const { return row_.local_id; }
const std::string& MurraKitStoredPost::remote_id() const { return row_.remote_id; }
// Several ids, if there are any, share one optional string, so a caller has to check for presence
// first and split the text second.
const std::optional<std::string>& MurraKitStoredPost::related_remote_project_ids() const {
  return row_.related_remote_project_ids;
}
const std::string& MurraKitStoredPost::status() const { return row_.status; }
// Raw text. status, type and the counters are held separately from it, and nothing here keeps them
// in line with what the text says.
const std::string& MurraKitStoredPost::json_data() const { return row_.json_data; }
const std::string& MurraKitStoredPost::type() const { return row_.type; }
std::int64_t MurraKitStoredPost::created_at() const { return row_.created_at; }
std::int64_t MurraKitStoredPost::updated_at() const { return row_.updated_at; }
// This flag and the two after it are integers passed through unchanged. Test them against 0 rather
// than comparing with 1, since this class does not restrict them to those two values.
std::int64_t MurraKitStoredPost::is_liked() const { return row_.is_liked; }
std::int64_t MurraKitStoredPost::is_bookmarked() const { return row_.is_bookmarked; }
std::int64_t MurraKitStoredPost::is_reported() const { return row_.is_reported; }
// The like, comment and fork counts are independent of the flags: is_liked 1 with nb_likes 0 can
// be built and is returned that way.
std::int64_t MurraKitStoredPost::nb_likes() const { return row_.nb_likes; }
std::int64_t MurraKitStoredPost::nb_comments() const { return row_.nb_comments; }
std::int64_t MurraKitStoredPost::nb_forks() const { return row_.nb_forks; }
const std::string& MurraKitStoredPost::author_profile_id() const { return row_.author_profile_id; }

bool MurraKitStoredPost::isEqual(const MurraKitStoredPost& other) const { return row_ == other.row_; }
std::size_t MurraKitStoredPost::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredPost::description() const { return murra::database::toString(row_); }

// The same layout as a comment list entry, with a post id in the middle. The two entry classes are
// not interchangeable, but a comment id passed here as a string would not be noticed.
MurraKitStoredPostListEntries::MurraKitStoredPostListEntries(const std::string& list_id,
                                                             const std::string& local_post_id, std::int64_t position)
    : row_{list_id, local_post_id, position} {}

MurraKitStoredPostListEntries::MurraKitStoredPostListEntries(Row row) : row_(std::move(row)) {}

// To put the same post in another list, pass a new list_id and keep the other two values. The
// position is carried over as given and not recalculated for the new list.
MurraKitStoredPostListEntries MurraKitStoredPostListEntries::doCopyList_id(const std::string& list_id,
                                                                           const std::string& local_post_id,
                                                                           std::int64_t position) const {
  return MurraKitStoredPostListEntries(list_id, local_post_id, position);
}

const std::string& MurraKitStoredPostListEntries::list_id() const { return row_.list_id; }
const std::string& MurraKitStoredPostListEntries::local_post_id() const { return row_.local_post_id; }
// Returned by value, so unlike the two ids above it stays valid after the entry is gone.
std::int64_t MurraKitStoredPostListEntries::position() const { return row_.position; }

bool MurraKitStoredPostListEntries::isEqual(const MurraKitStoredPostListEntries& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitStoredPostListEntries::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredPostListEntries::description() const { return murra::database::toString(row_); }

// Keeps an absent maximum apart from 0, and carries no list id: the caller has to remember which
// list the number belongs to.
MurraKitMaxPositionPostListEntry::MurraKitMaxPositionPostListEntry(const std::optional<std::int64_t>& max_position)
    : row_{max_position} {}

MurraKitMaxPositionPostListEntry::MurraKitMaxPositionPostListEntry(Row row) : row_(std::move(row)) {}

// Builds from the argument only. A copy made with 12 holds 12 whether this object held 5, 20 or
// nothing.
MurraKitMaxPositionPostListEntry MurraKitMaxPositionPostListEntry::doCopyMax_position(
    const std::optional<std::int64_t>& max_position) const {
  return MurraKitMaxPositionPostListEntry(max_position);
}

// Check has_value() before doing arithmetic on it. With 4 stored, *max_position() + 1 is 5; with
// nothing stored, the same expression is undefined behaviour.
const std::optional<std::int64_t>& MurraKitMaxPositionPostListEntry::max_position() const { return row_.max_position; }

bool MurraKitMaxPositionPostListEntry::isEqual(const MurraKitMaxPositionPostListEntry& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitMaxPositionPostListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMaxPositionPostListEntry::description() const { return murra::database::toString(row_); }

// Independent of the maximum class: nothing here checks that a minimum and a maximum used together
// satisfy min <= max.
MurraKitMinPositionPostListEntry::MurraKitMinPositionPostListEntry(const std::optional<std::int64_t>& min_position)
    : row_{min_position} {}

MurraKitMinPositionPostListEntry::MurraKitMinPositionPostListEntry(Row row) : row_(std::move(row)) {}

MurraKitMinPositionPostListEntry MurraKitMinPositionPostListEntry::doCopyMin_position(
    const std::optional<std::int64_t>& min_position) const {
  return MurraKitMinPositionPostListEntry(min_position);
}

// Present and 0 differs from absent, so compare with std::nullopt or call has_value() instead of
// testing the number.
const std::optional<std::int64_t>& MurraKitMinPositionPostListEntry::min_position() const { return row_.min_position; }

bool MurraKitMinPositionPostListEntry::isEqual(const MurraKitMinPositionPostListEntry& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitMinPositionPostListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMinPositionPostListEntry::description() const { return murra::database::toString(row_); }

// Six strings, then six integers. Among the integers the order is not counts first and flags last:
// is_followed and is_reported stand between nb_likes and nb_posts, so a post count passed straight
// after nb_likes ends up in is_followed.
MurraKitStoredProfile::MurraKitStoredProfile(const std::string& local_id, const std::string& remote_id,
                                             const std::string& username, const std::string& display_name,
                                             const std::string& picture_file_id, const std::string& biography,
                                             std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes,
                                             std::int64_t is_followed, std::int64_t is_reported, std::int64_t nb_posts)
    : row_{local_id,   remote_id,    username, display_name, picture_file_id, biography,
           nb_follows, nb_followers, nb_likes, is_followed,  is_reported,     nb_posts} {}

MurraKitStoredProfile::MurraKitStoredProfile(Row row) : row_(std::move(row)) {}

// Changing is_followed does not touch nb_followers. Going from 0 to 1 with 20 followers needs both
// 1 and 21 passed if the copy is to show the new total; the remaining ten fields have to be
// repeated as well.
MurraKitStoredProfile MurraKitStoredProfile::doCopyLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& username,
    const std::string& display_name, const std::string& picture_file_id, const std::string& biography,
    std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes, std::int64_t is_followed,
    std::int64_t is_reported, std::int64_t nb_posts) const {
  return MurraKitStoredProfile(local_id, remote_id, username, display_name, picture_file_id, biography, nb_follows,
                               nb_followers, nb_likes, is_followed, is_reported, nb_posts);
}

const std::string& MurraKitStoredProfile::local_id() const { return row_.local_id; }
const std::string& MurraKitStoredProfile::remote_id() const { return row_.remote_id; }
const std::string& MurraKitStoredProfile::username() const { return row_.username; }
const std::string& MurraKitStoredProfile::display_name() const { return row_.display_name; }
// A plain string, so this type has no separate state for a missing picture id; at most the string
// can be empty.
const std::string& MurraKitStoredProfile::picture_file_id() const { return row_.picture_file_id; }
const std::string& MurraKitStoredProfile::biography() const { return row_.biography; }
std::int64_t MurraKitStoredProfile::nb_follows() const { return row_.nb_follows; }
std::int64_t MurraKitStoredProfile::nb_followers() const { return row_.nb_followers; }
std::int64_t MurraKitStoredProfile::nb_likes() const { return row_.nb_likes; }
// An integer flag, handed out without conversion; any non-zero value reads as true in a condition.
std::int64_t MurraKitStoredProfile::is_followed() const { return row_.is_followed; }
std::int64_t MurraKitStoredProfile::is_reported() const { return row_.is_reported; }
std::int64_t MurraKitStoredProfile::nb_posts() const { return row_.nb_posts; }

// Compares the rows the two objects hold, not their identity, so two separately built wrappers can
// be equal.
bool MurraKitStoredProfile::isEqual(const MurraKitStoredProfile& other) const { return row_ == other.row_; }
std::size_t MurraKitStoredProfile::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredProfile::description() const { return murra::database::toString(row_); }

// Ties a profile to a list at a position. The constructor does not check that either id exists; it
// only stores what it is given.
MurraKitStoredProfileListEntries::MurraKitStoredProfileListEntries(const std::string& list_id,
                                                                   const std::string& local_profile_id,
                                                                   std::int64_t position)
    : row_{list_id, local_profile_id, position} {}

MurraKitStoredProfileListEntries::MurraKitStoredProfileListEntries(Row row) : row_(std::move(row)) {}

// Gives a new entry and leaves this one as it was, so a caller that renumbers a list has to keep
// the returned objects.
MurraKitStoredProfileListEntries MurraKitStoredProfileListEntries::doCopyList_id(const std::string& list_id,
                                                                                 const std::string& local_profile_id,
                                                                                 std::int64_t position) const {
  return MurraKitStoredProfileListEntries(list_id, local_profile_id, position);
}

const std::string& MurraKitStoredProfileListEntries::list_id() const { return row_.list_id; }
const std::string& MurraKitStoredProfileListEntries::local_profile_id() const { return row_.local_profile_id; }
std::int64_t MurraKitStoredProfileListEntries::position() const { return row_.position; }

bool MurraKitStoredProfileListEntries::isEqual(const MurraKitStoredProfileListEntries& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitStoredProfileListEntries::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredProfileListEntries::description() const { return murra::database::toString(row_); }

// The field order differs from a post's: here status comes after the two times, while a post has
// it before json_data. An argument list carried over from the post class therefore needs
// reordering. The first four fields are all strings and can be mixed up without a compile error.
MurraKitStoredProject::MurraKitStoredProject(const std::string& local_id, const std::string& remote_id,
                                             const std::string& json_data, const std::string& type,
                                             std::int64_t created_at, std::int64_t updated_at,
                                             const std::string& status,
                                             const std::optional<std::string>& orignal_remote_post_id)
    : row_{local_id, remote_id, json_data, type, created_at, updated_at, status, orignal_remote_post_id} {}

MurraKitStoredProject::MurraKitStoredProject(Row row) : row_(std::move(row)) {}

// The last argument is optional in type only; it has to be passed. Use orignal_remote_post_id() to
// keep the current id or std::nullopt to remove it.
MurraKitStoredProject MurraKitStoredProject::doCopyLocal_id(
    const std::string& local_id, const std::string& remote_id, const std::string& json_data, const std::string& type,
    std::int64_t created_at, std::int64_t updated_at, const std::string& status,
    const std::optional<std::string>& orignal_remote_post_id) const {
  return MurraKitStoredProject(local_id, remote_id, json_data, type, created_at, updated_at, status,
                               orignal_remote_post_id);
}

const std::string& MurraKitStoredProject::local_id() const { return row_.local_id; }
const std::string& MurraKitStoredProject::remote_id() const { return row_.remote_id; }
const std::string& MurraKitStoredProject::json_data() const { return row_.json_data; }
const std::string& MurraKitStoredProject::type() const { return row_.type; }
std::int64_t MurraKitStoredProject::created_at() const { return row_.created_at; }
std::int64_t MurraKitStoredProject::updated_at() const { return row_.updated_at; }
const std::string& MurraKitStoredProject::status() const { return row_.status; }
// May be empty, so test it before use. The reference points into this project and ends with it.
const std::optional<std::string>& MurraKitStoredProject::orignal_remote_post_id() const {
  return row_.orignal_remote_post_id;
}

bool MurraKitStoredProject::isEqual(const MurraKitStoredProject& other) const { return row_ == other.row_; }
std::size_t MurraKitStoredProject::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredProject::description() const { return murra::database::toString(row_); }

// The id in the middle is the project's local_id kind by name and type, a plain string, so a
// remote id would be accepted here without any error.
MurraKitStoredProjectListEntries::MurraKitStoredProjectListEntries(const std::string& list_id,
                                                                   const std::string& local_project_id,
                                                                   std::int64_t position)
    : row_{list_id, local_project_id, position} {}

MurraKitStoredProjectListEntries::MurraKitStoredProjectListEntries(Row row) : row_(std::move(row)) {}

// All three values are taken from the arguments, so leaving the position alone still means passing
// position().
MurraKitStoredProjectListEntries MurraKitStoredProjectListEntries::doCopyList_id(const std::string& list_id,
                                                                                 const std::string& local_project_id,
                                                                                 std::int64_t position) const {
  return MurraKitStoredProjectListEntries(list_id, local_project_id, position);
}

const std::string& MurraKitStoredProjectListEntries::list_id() const { return row_.list_id; }
const std::string& MurraKitStoredProjectListEntries::local_project_id() const { return row_.local_project_id; }
std::int64_t MurraKitStoredProjectListEntries::position() const { return row_.position; }

bool MurraKitStoredProjectListEntries::isEqual(const MurraKitStoredProjectListEntries& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitStoredProjectListEntries::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredProjectListEntries::description() const { return murra::database::toString(row_); }

// Holds at most one number. Absent and 0 stay distinct from here through to the accessor.
MurraKitMaxPositionProjectListEntry::MurraKitMaxPositionProjectListEntry(
    const std::optional<std::int64_t>& max_position)
    : row_{max_position} {}

MurraKitMaxPositionProjectListEntry::MurraKitMaxPositionProjectListEntry(Row row) : row_(std::move(row)) {}

MurraKitMaxPositionProjectListEntry MurraKitMaxPositionProjectListEntry::doCopyMax_position(
    const std::optional<std::int64_t>& max_position) const {
  return MurraKitMaxPositionProjectListEntry(max_position);
}

// Returns a reference to the optional inside row_. Copy the optional when the object is a
// temporary; it is small and cheap to copy.
const std::optional<std::int64_t>& MurraKitMaxPositionProjectListEntry::max_position() const {
  return row_.max_position;
}

bool MurraKitMaxPositionProjectListEntry::isEqual(const MurraKitMaxPositionProjectListEntry& other) const {
  return row_ == other.row_;
}
// The hash must treat the empty state as Row's operator== does, so that two objects without a
// value, if equal, land in the same bucket.
std::size_t MurraKitMaxPositionProjectListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMaxPositionProjectListEntry::description() const { return murra::database::toString(row_); }

// Accepts any 64-bit value or none, with no lower limit at 0.
MurraKitMinPositionProjectListEntry::MurraKitMinPositionProjectListEntry(
    const std::optional<std::int64_t>& min_position)
    : row_{min_position} {}

MurraKitMinPositionProjectListEntry::MurraKitMinPositionProjectListEntry(Row row) : row_(std::move(row)) {}

MurraKitMinPositionProjectListEntry MurraKitMinPositionProjectListEntry::doCopyMin_position(
    const std::optional<std::int64_t>& min_position) const {
  return MurraKitMinPositionProjectListEntry(min_position);
}

// An empty result has no number to fall back on: value() throws std::bad_optional_access, while *
// gives undefined behaviour.
const std::optional<std::int64_t>& MurraKitMinPositionProjectListEntry::min_position() const {
  return row_.min_position;
}

bool MurraKitMinPositionProjectListEntry::isEqual(const MurraKitMinPositionProjectListEntry& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitMinPositionProjectListEntry::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitMinPositionProjectListEntry::description() const { return murra::database::toString(row_); }

// The first two fields are required, the last two may each be missing on their own. That allows
// four states: both present, only the remote id, only the path, or neither, and none of them is
// rejected here.
MurraKitStoredRemoteFileIndex::MurraKitStoredRemoteFileIndex(const std::string& local_file_entry_id,
                                                             const std::string& extension,
                                                             const std::optional<std::string>& remote_orvik_file_id,
                                                             const std::optional<std::string>& internal_path)
    : row_{local_file_entry_id, extension, remote_orvik_file_id, internal_path} {}

MurraKitStoredRemoteFileIndex::MurraKitStoredRemoteFileIndex(Row row) : row_(std::move(row)) {}

// To drop the path, pass std::nullopt; passing "" leaves a path that is present but empty, and
// has_value() on the copy would still be true. Neither the file nor its remote counterpart is
// touched by making the copy.
MurraKitStoredRemoteFileIndex MurraKitStoredRemoteFileIndex::doCopyLocal_file_entry_id(
    const std::string& local_file_entry_id, const std::string& extension,
    const std::optional<std::string>& remote_orvik_file_id, const std::optional<std::string>& internal_path) const {
  return MurraKitStoredRemoteFileIndex(local_file_entry_id, extension, remote_orvik_file_id, internal_path);
}

const std::string& MurraKitStoredRemoteFileIndex::local_file_entry_id() const { return row_.local_file_entry_id; }
const std::string& MurraKitStoredRemoteFileIndex::extension() const { return row_.extension; }
// Callers should check this and internal_path separately, since one being present says nothing
// about the other.
const std::optional<std::string>& MurraKitStoredRemoteFileIndex::remote_orvik_file_id() const {
  return row_.remote_orvik_file_id;
}
const std::optional<std::string>& MurraKitStoredRemoteFileIndex::internal_path() const { return row_.internal_path; }

bool MurraKitStoredRemoteFileIndex::isEqual(const MurraKitStoredRemoteFileIndex& other) const {
  return row_ == other.row_;
}
std::size_t MurraKitStoredRemoteFileIndex::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitStoredRemoteFileIndex::description() const { return murra::database::toString(row_); }

// Carries the same four fields as the stored file index, but here the remote id and the path are
// plain strings, so a value of this type always has both. Converting from a stored index therefore
// requires checking both optionals first: with a remote id "r1" and no path there is nothing valid
// to pass as the fourth argument.
MurraKitSelectGarbageableIndexes::MurraKitSelectGarbageableIndexes(const std::string& local_file_entry_id,
                                                                   const std::string& extension,
                                                                   const std::string& remote_orvik_file_id,
                                                                   const std::string& internal_path)
    : row_{local_file_entry_id, extension, remote_orvik_file_id, internal_path} {}

// This Row differs from the stored index's, whose last two fields are optional, so a row from one
// class cannot simply be handed to the other.
MurraKitSelectGarbageableIndexes::MurraKitSelectGarbageableIndexes(Row row) : row_(std::move(row)) {}

// std::nullopt cannot be passed for the last two arguments, so a copy cannot lose its remote id or
// path; it can only be given other text, including an empty string.
MurraKitSelectGarbageableIndexes MurraKitSelectGarbageableIndexes::doCopyLocal_file_entry_id(
    const std::string& local_file_entry_id, const std::string& extension, const std::string& remote_orvik_file_id,
    const std::string& internal_path) const {
  return MurraKitSelectGarbageableIndexes(local_file_entry_id, extension, remote_orvik_file_id, internal_path);
}

const std::string& MurraKitSelectGarbageableIndexes::local_file_entry_id() const { return row_.local_file_entry_id; }
const std::string& MurraKitSelectGarbageableIndexes::extension() const { return row_.extension; }
// Can be read without a presence check, unlike the accessor of the same name on the stored index.
// An empty string is still possible, as nothing here rules it out.
const std::string& MurraKitSelectGarbageableIndexes::remote_orvik_file_id() const { return row_.remote_orvik_file_id; }
const std::string& MurraKitSelectGarbageableIndexes::internal_path() const { return row_.internal_path; }

bool MurraKitSelectGarbageableIndexes::isEqual(const MurraKitSelectGarbageableIndexes& other) const {
  return row_ == other.row_;
}
// Uses the hash for this class's own Row, so its value should not be expected to match that of a
// stored index holding the same four texts.
std::size_t MurraKitSelectGarbageableIndexes::hash() const { return std::hash<Row>{}(row_); }
std::string MurraKitSelectGarbageableIndexes::description() const { return murra::database::toString(row_); }
