/*
 * Wraps community database rows so that app code can read them, compare them and derive changed
 * ones without a way to write to the library's struct. Column values enter either one by one or as
 * a finished library row, rest in row_, and leave by reference through the getters or whole
 * through row(). No setter is declared: a change goes through the doCopy method, which returns a
 * new object and leaves the old one as it was. The classes share no base and no state, so objects
 * can be built and read in any order, and two row types never compare with each other.
 */
#pragma once
// The exported row types of the community database: one value class per row type, holding the
// library's row and answering one getter per column (named as the column), an initialiser and a
// copy over all columns in column order, isEqual, hash and description (the row's text form,
// "StoredAction(action_id=…, …)").
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>

#include <database/StoredAction.h>
#include <database/StoredActivity.h>
#include <database/StoredComment.h>
#include <database/StoredPost.h>
#include <database/StoredProfile.h>
#include <database/StoredProject.h>
#include <database/StoredRemoteFileIndex.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// All three columns are text. The body is handed out as the raw string, with no parsed form, so a
// reader of action_json_body must parse it and deal with malformed text itself.
class MURRAKIT_EXPORT MurraKitStoredAction {
 public:
  using Row = murra::database::StoredAction;

  // The three parameters have the same type, so swapped arguments still compile. Keep to the
  // column order: id, type, body.
  MurraKitStoredAction(const std::string& action_id, const std::string& action_type,
                       const std::string& action_json_body);
  // Taking the row by value lets a caller move a finished row in or keep its own by passing a
  // copy. Being explicit, it stops a bare Row from turning into this class unnoticed, for example
  // as the argument of isEqual.
  explicit MurraKitStoredAction(Row row);

  // Named after the first column but takes all of them, so unchanged columns have to be passed
  // back in. To change only the body, call doCopyAction_id(a.action_id(), a.action_type(),
  // newBody).
  MurraKitStoredAction doCopyAction_id(const std::string& action_id, const std::string& action_type,
                                       const std::string& action_json_body) const;

  // The reference points into this object and lives no longer than it does. Copy the string before
  // the object goes away, above all when the getter is called on a temporary.
  const std::string& action_id() const;
  const std::string& action_type() const;
  const std::string& action_json_body() const;

  // Must stay in step with hash(): two objects that are equal here need the same hash, or lookups
  // in hashed containers miss. A new column has to be considered in both.
  bool isEqual(const MurraKitStoredAction& other) const;
  std::size_t hash() const;
  std::string description() const;
  // Forwards to isEqual, so the operator and the named method cannot give different answers.
  bool operator==(const MurraKitStoredAction& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  // The only state of the object. It isn't declared const, so whole-object assignment is not ruled
  // out by this member; references taken from the getters would then refer to the replaced
  // content.
  Row row_;
};

// Nine columns, of which the three related ids may be absent. The row carries a remote_id, which
// the MurraKitMurraActivity entity does not have, so going through the entity loses it.
class MURRAKIT_EXPORT MurraKitStoredActivity {
 public:
  using Row = murra::database::StoredActivity;

  // The first four parameters are all strings and the three related ids are all optional strings,
  // so the compiler notices no mix-up within either group. Pass std::nullopt for an absent id: an
  // empty string converts to an optional that does hold a value.
  MurraKitStoredActivity(const std::string& local_id, const std::string& remote_id, const std::string& profile_id,
                         const std::string& key, std::int64_t is_read,
                         const std::optional<std::string>& related_post_id,
                         const std::optional<std::string>& related_comment_id,
                         const std::optional<std::string>& related_profile_id, std::int64_t created_at);
  explicit MurraKitStoredActivity(Row row);

  // To change is_read alone, pass the other eight columns from the getters of the same object.
  // Their references remain valid during the call, since this object is not modified.
  MurraKitStoredActivity doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                        const std::string& profile_id, const std::string& key, std::int64_t is_read,
                                        const std::optional<std::string>& related_post_id,
                                        const std::optional<std::string>& related_comment_id,
                                        const std::optional<std::string>& related_profile_id,
                                        std::int64_t created_at) const;

  const std::string& local_id() const;
  const std::string& remote_id() const;
  const std::string& profile_id() const;
  const std::string& key() const;
  // A 64-bit integer rather than a bool, so the type itself does not limit the value to 0 and 1.
  // The entity's isRead is a bool.
  std::int64_t is_read() const;
  // Test for a value before dereferencing, since reading an empty optional with * is undefined.
  // The three related ids are independent in the type: none, one or several may be set.
  const std::optional<std::string>& related_post_id() const;
  const std::optional<std::string>& related_comment_id() const;
  const std::optional<std::string>& related_profile_id() const;
  std::int64_t created_at() const;

  bool isEqual(const MurraKitStoredActivity& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredActivity& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// The column order differs from that of MurraKitMurraComment: here updated_at follows created_at,
// there it comes last, and there nbLikes precedes postId. Arguments can't be carried over from one
// constructor to the other by position.
class MURRAKIT_EXPORT MurraKitStoredComment {
 public:
  using Row = murra::database::StoredComment;

  // count_reply, created_at, updated_at and liked are four 64-bit integers in a row, so exchanging
  // a count with a timestamp compiles. Check these against the column names when changing a call.
  MurraKitStoredComment(const std::string& local_id, const std::string& remote_id, const std::string& author_profile_id,
                        const std::string& content, const std::optional<std::string>& parent_post_comment_id,
                        std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at, std::int64_t liked,
                        const std::string& postId, std::int64_t nb_likes, std::int64_t reported,
                        const std::string& status, const std::string& tagged_profiles_ids);
  explicit MurraKitStoredComment(Row row);

  // All fourteen columns are required. An edit that should also move updated_at has to pass the
  // new time explicitly, as the copy is given every value by its caller.
  MurraKitStoredComment doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                       const std::string& author_profile_id, const std::string& content,
                                       const std::optional<std::string>& parent_post_comment_id,
                                       std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at,
                                       std::int64_t liked, const std::string& postId, std::int64_t nb_likes,
                                       std::int64_t reported, const std::string& status,
                                       const std::string& tagged_profiles_ids) const;

  const std::string& local_id() const;
  const std::string& remote_id() const;
  const std::string& author_profile_id() const;
  const std::string& content() const;
  // An empty optional means that the row names no parent comment, which is different from a parent
  // id that is an empty string.
  const std::optional<std::string>& parent_post_comment_id() const;
  // Counts are 64-bit here but 32-bit in the entity, so a value above 2147483647 fits the row and
  // not countReply there.
  std::int64_t count_reply() const;
  std::int64_t created_at() const;
  std::int64_t updated_at() const;
  std::int64_t liked() const;
  const std::string& postId() const;
  std::int64_t nb_likes() const;
  std::int64_t reported() const;
  const std::string& status() const;
  // One string for the whole set of ids, while the entity holds a vector. Code that reads this
  // column must know the text form in which the ids are joined.
  const std::string& tagged_profiles_ids() const;

  bool isEqual(const MurraKitStoredComment& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredComment& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Links one comment to one list at a position. A single entry knows nothing of its neighbours, so
// unique or gapless positions cannot be guaranteed by this type.
class MURRAKIT_EXPORT MurraKitStoredCommentListEntries {
 public:
  using Row = murra::database::StoredCommentListEntries;

  // The list id and the comment id are both strings; swapped, they compile and name the wrong list
  // and comment. local_comment_id takes a local id, not a remote one.
  MurraKitStoredCommentListEntries(const std::string& list_id, const std::string& local_comment_id,
                                   std::int64_t position);
  explicit MurraKitStoredCommentListEntries(Row row);

  // Moving an entry means passing both ids again with the new position, for example from 4 to 5.
  // The result is only a value in memory; the object it came from still says 4.
  MurraKitStoredCommentListEntries doCopyList_id(const std::string& list_id, const std::string& local_comment_id,
                                                 std::int64_t position) const;

  const std::string& list_id() const;
  const std::string& local_comment_id() const;
  // Signed, so the type allows positions below zero.
  std::int64_t position() const;

  bool isEqual(const MurraKitStoredCommentListEntries& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredCommentListEntries& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// A one-column result. The value is optional because a maximum over no entries has nothing to
// return, and that must stay distinct from a real maximum of 0.
class MURRAKIT_EXPORT MurraKitMaxPositionCommentListEntry {
 public:
  using Row = murra::database::MaxPositionCommentListEntry;

  // Explicit because there is a single parameter: without it an optional number would convert
  // silently into a row object.
  explicit MurraKitMaxPositionCommentListEntry(const std::optional<std::int64_t>& max_position);
  explicit MurraKitMaxPositionCommentListEntry(Row row);

  // With one column there is nothing to carry over, so the result depends on the argument alone.
  // Passing std::nullopt gives the object without a position.
  MurraKitMaxPositionCommentListEntry doCopyMax_position(const std::optional<std::int64_t>& max_position) const;

  // Check has_value() before computing a next position. Treating an empty optional as 0 would make
  // a list without entries look like one whose last entry sits at 0.
  const std::optional<std::int64_t>& max_position() const;

  bool isEqual(const MurraKitMaxPositionCommentListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMaxPositionCommentListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Counterpart of the maximum type with the same shape. It is a separate class, so a minimum can't
// be passed where a maximum is expected.
class MURRAKIT_EXPORT MurraKitMinPositionCommentListEntry {
 public:
  using Row = murra::database::MinPositionCommentListEntry;

  // An optional holding 0 and an empty optional are different inputs: the first states a lowest
  // position, the second that there is none.
  explicit MurraKitMinPositionCommentListEntry(const std::optional<std::int64_t>& min_position);
  explicit MurraKitMinPositionCommentListEntry(Row row);

  MurraKitMinPositionCommentListEntry doCopyMin_position(const std::optional<std::int64_t>& min_position) const;

  const std::optional<std::int64_t>& min_position() const;

  bool isEqual(const MurraKitMinPositionCommentListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMinPositionCommentListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Fifteen columns in an order that differs from MurraKitMurraPost: status, json_data, type here,
// but type, data, status there. All are strings, so copying the argument order from one to the
// other compiles and mislabels the content.
class MURRAKIT_EXPORT MurraKitStoredPost {
 public:
  using Row = murra::database::StoredPost;

  // From created_at to nb_forks there are eight 64-bit integers in a row, two times, three flags
  // and three counts, and the compiler accepts them in any order.
  MurraKitStoredPost(const std::string& local_id, const std::string& remote_id,
                     const std::optional<std::string>& related_remote_project_ids, const std::string& status,
                     const std::string& json_data, const std::string& type, std::int64_t created_at,
                     std::int64_t updated_at, std::int64_t is_liked, std::int64_t is_bookmarked,
                     std::int64_t is_reported, std::int64_t nb_likes, std::int64_t nb_comments, std::int64_t nb_forks,
                     const std::string& author_profile_id);
  explicit MurraKitStoredPost(Row row);

  // To change is_liked, nb_likes usually has to be considered too: the two are separate arguments,
  // and nothing in the signature ties them together.
  MurraKitStoredPost doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                    const std::optional<std::string>& related_remote_project_ids,
                                    const std::string& status, const std::string& json_data, const std::string& type,
                                    std::int64_t created_at, std::int64_t updated_at, std::int64_t is_liked,
                                    std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
                                    std::int64_t nb_comments, std::int64_t nb_forks,
                                    const std::string& author_profile_id) const;

  const std::string& local_id() const;
  const std::string& remote_id() const;
  // Optional and a single string, while the entity offers a vector of remote ids. An absent column
  // and an empty string are two different values here.
  const std::optional<std::string>& related_remote_project_ids() const;
  const std::string& status() const;
  const std::string& json_data() const;
  const std::string& type() const;
  std::int64_t created_at() const;
  std::int64_t updated_at() const;
  // The three flags are plain integers. Test them against zero rather than comparing with true,
  // which would match only the value 1.
  std::int64_t is_liked() const;
  std::int64_t is_bookmarked() const;
  std::int64_t is_reported() const;
  // The three counts are stored values of the row, 64 bits wide, where the entity's counterparts
  // have 32 bits.
  std::int64_t nb_likes() const;
  std::int64_t nb_comments() const;
  std::int64_t nb_forks() const;
  const std::string& author_profile_id() const;

  bool isEqual(const MurraKitStoredPost& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredPost& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Same shape as the comment list entry, but with its own library row type, so entries of the two
// kinds can't be mixed by mistake.
class MURRAKIT_EXPORT MurraKitStoredPostListEntries {
 public:
  using Row = murra::database::StoredPostListEntries;

  // Both ids are strings, and only their order tells list from post.
  MurraKitStoredPostListEntries(const std::string& list_id, const std::string& local_post_id, std::int64_t position);
  explicit MurraKitStoredPostListEntries(Row row);

  // The name mentions only list_id, yet the post id and the position are replaced as well by
  // whatever is passed.
  MurraKitStoredPostListEntries doCopyList_id(const std::string& list_id, const std::string& local_post_id,
                                              std::int64_t position) const;

  const std::string& list_id() const;
  const std::string& local_post_id() const;
  std::int64_t position() const;

  bool isEqual(const MurraKitStoredPostListEntries& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredPostListEntries& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Holds the highest position of a post list, or nothing. An empty value has to be handled before
// any arithmetic such as adding 1 for the next entry.
class MURRAKIT_EXPORT MurraKitMaxPositionPostListEntry {
 public:
  using Row = murra::database::MaxPositionPostListEntry;

  explicit MurraKitMaxPositionPostListEntry(const std::optional<std::int64_t>& max_position);
  explicit MurraKitMaxPositionPostListEntry(Row row);

  MurraKitMaxPositionPostListEntry doCopyMax_position(const std::optional<std::int64_t>& max_position) const;

  const std::optional<std::int64_t>& max_position() const;

  bool isEqual(const MurraKitMaxPositionPostListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMaxPositionPostListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Holds the lowest position of a post list, or nothing. If the minimum is 3, an entry meant to go
// in front needs a position below 3, such as 2.
class MURRAKIT_EXPORT MurraKitMinPositionPostListEntry {
 public:
  using Row = murra::database::MinPositionPostListEntry;

  explicit MurraKitMinPositionPostListEntry(const std::optional<std::int64_t>& min_position);
  explicit MurraKitMinPositionPostListEntry(Row row);

  MurraKitMinPositionPostListEntry doCopyMin_position(const std::optional<std::int64_t>& min_position) const;

  const std::optional<std::int64_t>& min_position() const;

  bool isEqual(const MurraKitMinPositionPostListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMinPositionPostListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Six text columns followed by six integers. None is optional, so a missing biography or picture
// id has no representation of its own apart from some string value.
class MURRAKIT_EXPORT MurraKitStoredProfile {
 public:
  using Row = murra::database::StoredProfile;

  // nb_follows comes before nb_followers here, while MurraKitMurraProfile takes nbFollowers first.
  // A profile that follows 7 and is followed by 120 passes 7, 120 here and 120, 7 there.
  MurraKitStoredProfile(const std::string& local_id, const std::string& remote_id, const std::string& username,
                        const std::string& display_name, const std::string& picture_file_id,
                        const std::string& biography, std::int64_t nb_follows, std::int64_t nb_followers,
                        std::int64_t nb_likes, std::int64_t is_followed, std::int64_t is_reported,
                        std::int64_t nb_posts);
  explicit MurraKitStoredProfile(Row row);

  // Twelve arguments are needed even for one changed flag. is_followed and nb_followers are passed
  // independently, so a follow that should also raise the count needs both new values.
  MurraKitStoredProfile doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                       const std::string& username, const std::string& display_name,
                                       const std::string& picture_file_id, const std::string& biography,
                                       std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes,
                                       std::int64_t is_followed, std::int64_t is_reported, std::int64_t nb_posts) const;

  const std::string& local_id() const;
  const std::string& remote_id() const;
  const std::string& username() const;
  const std::string& display_name() const;
  const std::string& picture_file_id() const;
  const std::string& biography() const;
  std::int64_t nb_follows() const;
  std::int64_t nb_followers() const;
  std::int64_t nb_likes() const;
  std::int64_t is_followed() const;
  std::int64_t is_reported() const;
  std::int64_t nb_posts() const;

  bool isEqual(const MurraKitStoredProfile& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredProfile& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Ties a profile to a list at a position; the profile's own data is not included, only its local
// id.
class MURRAKIT_EXPORT MurraKitStoredProfileListEntries {
 public:
  using Row = murra::database::StoredProfileListEntries;

  // The strings come first and the number last, so an exchanged position is caught by the
  // compiler, while exchanged ids are not.
  MurraKitStoredProfileListEntries(const std::string& list_id, const std::string& local_profile_id,
                                   std::int64_t position);
  explicit MurraKitStoredProfileListEntries(Row row);

  MurraKitStoredProfileListEntries doCopyList_id(const std::string& list_id, const std::string& local_profile_id,
                                                 std::int64_t position) const;

  const std::string& list_id() const;
  const std::string& local_profile_id() const;
  std::int64_t position() const;

  bool isEqual(const MurraKitStoredProfileListEntries& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredProfileListEntries& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Project content is kept as text in json_data, and json_data precedes type, whereas
// MurraKitMurraProject takes type before data.
class MURRAKIT_EXPORT MurraKitStoredProject {
 public:
  using Row = murra::database::StoredProject;

  // Only the last column may be absent. A project without a source post passes std::nullopt there,
  // not an empty string.
  MurraKitStoredProject(const std::string& local_id, const std::string& remote_id, const std::string& json_data,
                        const std::string& type, std::int64_t created_at, std::int64_t updated_at,
                        const std::string& status, const std::optional<std::string>& orignal_remote_post_id);
  explicit MurraKitStoredProject(Row row);

  // created_at should normally be passed on unchanged from the getter; next to updated_at it has
  // the same type, so exchanging the two goes unnoticed by the compiler.
  MurraKitStoredProject doCopyLocal_id(const std::string& local_id, const std::string& remote_id,
                                       const std::string& json_data, const std::string& type, std::int64_t created_at,
                                       std::int64_t updated_at, const std::string& status,
                                       const std::optional<std::string>& orignal_remote_post_id) const;

  const std::string& local_id() const;
  const std::string& remote_id() const;
  const std::string& json_data() const;
  const std::string& type() const;
  std::int64_t created_at() const;
  std::int64_t updated_at() const;
  const std::string& status() const;
  // Empty when the row names no post. When present it is a remote id, so it must not be looked up
  // among local ids.
  const std::optional<std::string>& orignal_remote_post_id() const;

  bool isEqual(const MurraKitStoredProject& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredProject& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Follows the pattern of the other list entries: a list id, a local id and a position, with the
// project referred to by id only.
class MURRAKIT_EXPORT MurraKitStoredProjectListEntries {
 public:
  using Row = murra::database::StoredProjectListEntries;

  // local_project_id is matched to StoredProject's local_id by its name, not its remote_id.
  MurraKitStoredProjectListEntries(const std::string& list_id, const std::string& local_project_id,
                                   std::int64_t position);
  explicit MurraKitStoredProjectListEntries(Row row);

  MurraKitStoredProjectListEntries doCopyList_id(const std::string& list_id, const std::string& local_project_id,
                                                 std::int64_t position) const;

  const std::string& list_id() const;
  const std::string& local_project_id() const;
  std::int64_t position() const;

  bool isEqual(const MurraKitStoredProjectListEntries& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredProjectListEntries& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Optional for the same reason as in the other lists: no entries means no maximum, and not a
// maximum of 0.
class MURRAKIT_EXPORT MurraKitMaxPositionProjectListEntry {
 public:
  using Row = murra::database::MaxPositionProjectListEntry;

  explicit MurraKitMaxPositionProjectListEntry(const std::optional<std::int64_t>& max_position);
  explicit MurraKitMaxPositionProjectListEntry(Row row);

  MurraKitMaxPositionProjectListEntry doCopyMax_position(const std::optional<std::int64_t>& max_position) const;

  const std::optional<std::int64_t>& max_position() const;

  bool isEqual(const MurraKitMaxPositionProjectListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMaxPositionProjectListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// The smallest position in a project list, empty if there is none. Do not compare it with the
// maximum before both are known to hold a value.
class MURRAKIT_EXPORT MurraKitMinPositionProjectListEntry {
 public:
  using Row = murra::database::MinPositionProjectListEntry;

  explicit MurraKitMinPositionProjectListEntry(const std::optional<std::int64_t>& min_position);
  explicit MurraKitMinPositionProjectListEntry(Row row);

  MurraKitMinPositionProjectListEntry doCopyMin_position(const std::optional<std::int64_t>& min_position) const;

  const std::optional<std::int64_t>& min_position() const;

  bool isEqual(const MurraKitMinPositionProjectListEntry& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMinPositionProjectListEntry& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Two of the four columns may be absent independently, so four combinations are possible: neither
// remote id nor path, either one alone, or both.
class MURRAKIT_EXPORT MurraKitStoredRemoteFileIndex {
 public:
  using Row = murra::database::StoredRemoteFileIndex;

  // A plain string converts to an optional with a value. Passing "" for internal_path therefore
  // records an empty path, not a missing one.
  MurraKitStoredRemoteFileIndex(const std::string& local_file_entry_id, const std::string& extension,
                                const std::optional<std::string>& remote_orvik_file_id,
                                const std::optional<std::string>& internal_path);
  explicit MurraKitStoredRemoteFileIndex(Row row);

  // Setting the path later must pass the existing remote_orvik_file_id along, or that id is
  // missing from the copy.
  MurraKitStoredRemoteFileIndex doCopyLocal_file_entry_id(const std::string& local_file_entry_id,
                                                          const std::string& extension,
                                                          const std::optional<std::string>& remote_orvik_file_id,
                                                          const std::optional<std::string>& internal_path) const;

  const std::string& local_file_entry_id() const;
  const std::string& extension() const;
  const std::optional<std::string>& remote_orvik_file_id() const;
  const std::optional<std::string>& internal_path() const;

  bool isEqual(const MurraKitStoredRemoteFileIndex& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitStoredRemoteFileIndex& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};

// Has the four columns of the file index row, but the remote id and the path are plain strings, so
// each object of this type has a value for both.
class MURRAKIT_EXPORT MurraKitSelectGarbageableIndexes {
 public:
  using Row = murra::database::SelectGarbageableIndexes;

  // When filling this from a MurraKitStoredRemoteFileIndex, check that both optionals hold a value
  // first; a row lacking either one can't be expressed here.
  MurraKitSelectGarbageableIndexes(const std::string& local_file_entry_id, const std::string& extension,
                                   const std::string& remote_orvik_file_id, const std::string& internal_path);
  explicit MurraKitSelectGarbageableIndexes(Row row);

  MurraKitSelectGarbageableIndexes doCopyLocal_file_entry_id(const std::string& local_file_entry_id,
                                                             const std::string& extension,
                                                             const std::string& remote_orvik_file_id,
                                                             const std::string& internal_path) const;

  const std::string& local_file_entry_id() const;
  const std::string& extension() const;
  // Needs no presence check, unlike the getter of the same name in the file index row, which
  // returns an optional.
  const std::string& remote_orvik_file_id() const;
  const std::string& internal_path() const;

  bool isEqual(const MurraKitSelectGarbageableIndexes& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitSelectGarbageableIndexes& other) const { return isEqual(other); }

  /// The library's row.
  const Row& row() const { return row_; }

 private:
  Row row_;
};
