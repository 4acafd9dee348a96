/*
 * Wraps the query objects of the database in classes whose signatures use only standard types and
 * exported row types. A call goes from the wrapper to the object held in queries_, and a read
 * comes back as a MurraKitQuery. The mapper reads are templates compiled in the caller's code:
 * they call a private Columns method for a query of tuples, then map() that query through the
 * caller's function. Reads are const and writes are not, so a const wrapper offers only reads. The
 * wrappers hold no state besides queries_, so copies of one work on the same query object.
 */
#pragma once
// The exported query classes of the community database, one per query object of the library,
// each built over the database driver and forwarding every operation to that query object.
//
// Selectors become member names: the operation followed by its first parameter's name,
// capitalised (deleteActionAction_id), or the bare name when it takes none (deleteAll). Reads of
// rows come in two forms: the plain one yields the exported row type; the mapper form (one more
// argument, or the name plus "Mapper" when there are no parameters) hands the selected columns,
// typed as the columns, to the caller's mapper. Writes return the rows they changed.
//
// The app calls none of these; they are the library's public surface. Any thread: the driver
// serialises statements.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitDatabaseRows.h>
#include <v2/ios/MurraKitQuery.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace murra::database {
// Declarations are enough here because the header only names these types inside std::shared_ptr,
// which stores its deleter when the pointer is made and so accepts an incomplete type. A
// std::unique_ptr member, or an inline body that called into queries_, would need the full
// definition in this header.
class MurraDriver;

class ActionQueries;
class ActivityQueries;
class CommentListsQueries;
class CommentQueries;
class PostListsQueries;
class PostQueries;
class ProfileListsQueries;
class ProfileQueries;
class ProjectListsQueries;
class ProjectQueries;
class RemoteFileIndexQueries;
}  // namespace murra::database

// The export macro sits on the class and so covers the private members too. That matters for
// selectAllColumns(): the mapper template is instantiated in the caller's binary and has to link
// to it, which makes its signature part of the binary interface although it is private.
class MURRAKIT_EXPORT MurraKitActionQueries {
 public:
  // The two constructors differ only in the pointed-to type. Both are explicit, so a pointer never
  // turns into a wrapper silently, and a bare nullptr does not compile because it converts equally
  // well to either parameter.
  explicit MurraKitActionQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitActionQueries(std::shared_ptr<murra::database::ActionQueries> queries);

  MurraKitQuery<MurraKitStoredAction> selectAll() const;
  // The return type is deduced from what map() gives for this lambda, so it follows the mapper's
  // own result type. The body has to stay in the header for that deduction to work at the call
  // site.
  template <typename Mapper>
  auto selectAllMapper(Mapper mapper) const {
    // The mapper is moved into the lambda once but passed to std::apply as an lvalue, so it is
    // still intact when the lambda runs again for another row; moving it there would leave later
    // rows a moved-from mapper. The lambda is mutable so that a mapper with a non-const call
    // operator, such as one that counts rows, compiles. The columns are moved, so the mapper can
    // take them by value, const reference or rvalue reference, but not by non-const lvalue
    // reference.
    return selectAllColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  std::int64_t deleteActionAction_id(const std::string& action_id);
  std::int64_t deleteAll();
  // The id comes last here, while the insertOrReplace methods of the other classes start with an
  // id. All three parameters are strings, so a call with the id first still compiles and puts
  // values in the wrong places.
  std::int64_t upsertActionAction_type(const std::string& action_type, const std::string& action_json_body,
                                       const std::string& action_id);
  std::string description() const;

 private:
  // Supplies selectAllMapper with one tuple per row; std::apply spreads it, so the mapper is
  // called with three strings. As the three types are equal, a change in column order would not be
  // caught by the compiler, only by wrong values in the mapper.
  MurraKitQuery<std::tuple<std::string, std::string, std::string>> selectAllColumns() const;
  // Shared ownership: the query object lives at least as long as any wrapper, or copy of a
  // wrapper, that points to it.
  std::shared_ptr<murra::database::ActionQueries> queries_;
};

// Reads and writes of activities, looked up by either of two ids. Both lookups produce the same
// nine column types, so one mapper can serve both.
class MURRAKIT_EXPORT MurraKitActivityQueries {
 public:
  explicit MurraKitActivityQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitActivityQueries(std::shared_ptr<murra::database::ActivityQueries> queries);

  // Yields a single string per row, so there is no row type to take apart and no mapper form
  // beside it.
  MurraKitQuery<std::string> selectAllActivitiesIds() const;
  MurraKitQuery<MurraKitStoredActivity> selectActivityWithLocalIdLocal_id(const std::string& local_id) const;
  // Shares its name with the plain read above and is told apart by the number of arguments: one
  // argument gives row objects, two give the mapper's results.
  template <typename Mapper>
  auto selectActivityWithLocalIdLocal_id(const std::string& local_id, Mapper mapper) const {
    // The lambda's return type is a plain auto, so a mapper that returns a reference to one of its
    // columns yields a copy, made while the tuple is still alive. A std::string_view or pointer
    // into a column is not rescued that way: the tuple is the lambda's own parameter and is gone
    // once the call ends.
    return selectActivityWithLocalIdLocal_idColumns(local_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredActivity> selectActivityWithRemoteIdRemote_id(const std::string& remote_id) const;
  template <typename Mapper>
  auto selectActivityWithRemoteIdRemote_id(const std::string& remote_id, Mapper mapper) const {
    return selectActivityWithRemoteIdRemote_idColumns(remote_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  std::int64_t deleteAll();
  // The parameters have the same types, in the same order, as the nine columns of the mapper
  // reads: four strings, an integer, three optional strings, an integer. The related ids may be
  // std::nullopt; the other values are required. is_read is a 64-bit integer rather than a bool,
  // so passing true stores 1 in the argument and a mapper gets a number back.
  std::int64_t insertOrReplaceActivityLocal_id(const std::string& local_id, const std::string& remote_id,
                                               const std::string& profile_id, const std::string& key,
                                               std::int64_t is_read, const std::optional<std::string>& related_post_id,
                                               const std::optional<std::string>& related_comment_id,
                                               const std::optional<std::string>& related_profile_id,
                                               std::int64_t created_at);
  std::string description() const;

 private:
  // This tuple is the contract with the mapper: a callable for it must accept nine arguments in
  // this order, with std::optional<std::string> at the sixth, seventh and eighth. A new column
  // changes the argument count and breaks existing mappers at compile time, and the tuple of the
  // remote-id lookup has to change with it if they are to stay interchangeable.
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                           std::optional<std::string>, std::optional<std::string>, std::int64_t>>
  selectActivityWithLocalIdLocal_idColumns(const std::string& local_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::optional<std::string>,
                           std::optional<std::string>, std::optional<std::string>, std::int64_t>>
  selectActivityWithRemoteIdRemote_idColumns(const std::string& remote_id) const;
  std::shared_ptr<murra::database::ActivityQueries> queries_;
};

// Works on lists of comments: entries are added with a list id, a comment id and a position, and
// the position reads take the list id alone.
class MURRAKIT_EXPORT MurraKitCommentListsQueries {
 public:
  explicit MurraKitCommentListsQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitCommentListsQueries(std::shared_ptr<murra::database::CommentListsQueries> queries);

  MurraKitQuery<std::string> selectAllCommentEntriesList_id(const std::string& list_id) const;
  // The plain forms of the maximum and minimum return two different row types, so code handling
  // one does not accept the other. Their mapper forms both deliver a single optional integer and
  // can share a mapper.
  MurraKitQuery<MurraKitMaxPositionCommentListEntry> maxPositionCommentListEntryList_id(
      const std::string& list_id) const;
  template <typename Mapper>
  auto maxPositionCommentListEntryList_id(const std::string& list_id, Mapper mapper) const {
    // The mapper gets one argument even though it arrives in a tuple. With a mapper that returns
    // position.value_or(-1), a tuple holding 7 gives 7 and a tuple holding std::nullopt gives -1.
    return maxPositionCommentListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitMinPositionCommentListEntry> minPositionCommentListEntryList_id(
      const std::string& list_id) const;
  template <typename Mapper>
  auto minPositionCommentListEntryList_id(const std::string& list_id, Mapper mapper) const {
    return minPositionCommentListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // The list id and the comment id are both strings, so swapping them compiles. The position is a
  // required integer, unlike the optional one that the maximum and minimum reads return, so a
  // caller has to settle the no-value case before passing such a result on.
  std::int64_t insertOrReplaceCommentListEntryList_id(const std::string& list_id, const std::string& local_comment_id,
                                                      std::int64_t position);
  // Limited to the one list named by its argument, whereas deletAll takes no argument and so
  // cannot be narrowed to a list.
  std::int64_t clearAllCommentEntriesList_id(const std::string& list_id);
  // Spelled deletAll in this class and deleteAll in the others, so a template written over several
  // of these classes cannot use one name for both.
  std::int64_t deletAll();
  std::string description() const;

 private:
  // The position is optional because the read can come back without a value. std::optional does
  // not convert implicitly to the number inside, so a mapper declared with a plain std::int64_t
  // parameter fails to compile instead of receiving a made-up position.
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> maxPositionCommentListEntryList_idColumns(
      const std::string& list_id) const;
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> minPositionCommentListEntryList_idColumns(
      const std::string& list_id) const;
  std::shared_ptr<murra::database::CommentListsQueries> queries_;
};

// Reads and writes of single comments, looked up by local or remote id; the lists that refer to
// comments are handled by MurraKitCommentListsQueries.
class MURRAKIT_EXPORT MurraKitCommentQueries {
 public:
  explicit MurraKitCommentQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitCommentQueries(std::shared_ptr<murra::database::CommentQueries> queries);

  MurraKitQuery<MurraKitStoredComment> selectCommentWithIdLocal_id(const std::string& local_id) const;
  template <typename Mapper>
  auto selectCommentWithIdLocal_id(const std::string& local_id, Mapper mapper) const {
    return selectCommentWithIdLocal_idColumns(local_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredComment> selectCommentWithRemoteIdRemote_id(const std::string& remote_id) const;
  template <typename Mapper>
  auto selectCommentWithRemoteIdRemote_id(const std::string& remote_id, Mapper mapper) const {
    return selectCommentWithRemoteIdRemote_idColumns(remote_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // Takes fourteen values whose types match the mapper's columns one for one. Only
  // parent_post_comment_id may be absent. The four integers from count_reply to liked are followed
  // by the string postId and then two more integers, so an argument shifted across postId is
  // rejected by the compiler, while a swap inside a run of integers is not.
  std::int64_t insertOrReplaceCommentLocal_id(const std::string& local_id, const std::string& remote_id,
                                              const std::string& author_profile_id, const std::string& content,
                                              const std::optional<std::string>& parent_post_comment_id,
                                              std::int64_t count_reply, std::int64_t created_at,
                                              std::int64_t updated_at, std::int64_t liked, const std::string& postId,
                                              std::int64_t nb_likes, std::int64_t reported, const std::string& status,
                                              const std::string& tagged_profiles_ids);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  // Fourteen columns, with the optional string in fifth place and another string in tenth place
  // between the integers. The remote-id lookup declares the same tuple, and both have to be edited
  // together to keep one mapper usable for either.
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                           std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t,
                           std::string, std::string>>
  selectCommentWithIdLocal_idColumns(const std::string& local_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                           std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t,
                           std::string, std::string>>
  selectCommentWithRemoteIdRemote_idColumns(const std::string& remote_id) const;
  std::shared_ptr<murra::database::CommentQueries> queries_;
};

// Works on lists of posts, with the same position reads as the comment lists but with finer
// deletion: by post, by list and post together, by list, or everything.
class MURRAKIT_EXPORT MurraKitPostListsQueries {
 public:
  explicit MurraKitPostListsQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitPostListsQueries(std::shared_ptr<murra::database::PostListsQueries> queries);

  MurraKitQuery<std::string> selectAllPostEntriesList_id(const std::string& list_id) const;
  MurraKitQuery<MurraKitMaxPositionPostListEntry> maxPositionPostListEntryList_id(const std::string& list_id) const;
  template <typename Mapper>
  auto maxPositionPostListEntryList_id(const std::string& list_id, Mapper mapper) const {
    return maxPositionPostListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitMinPositionPostListEntry> minPositionPostListEntryList_id(const std::string& list_id) const;
  template <typename Mapper>
  auto minPositionPostListEntryList_id(const std::string& list_id, Mapper mapper) const {
    return minPositionPostListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  std::int64_t insertOrReplacePostListEntryList_id(const std::string& list_id, const std::string& local_post_id,
                                                   std::int64_t position);
  // Takes a post id and no list id, so the call cannot be confined to one list. Use the
  // two-argument deletion below when the post should leave a single list.
  std::int64_t deletePostListEntriesLocal_post_id(const std::string& local_post_id);
  // Despite the selector naming only list_id, both ids are needed. They are both strings, so
  // reversing them compiles and asks for a different pair.
  std::int64_t deletePostListEntryList_id(const std::string& list_id, const std::string& local_post_id);
  std::int64_t clearAllPostEntriesList_id(const std::string& list_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> maxPositionPostListEntryList_idColumns(
      const std::string& list_id) const;
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> minPositionPostListEntryList_idColumns(
      const std::string& list_id) const;
  std::shared_ptr<murra::database::PostListsQueries> queries_;
};

// Reads and writes of posts. The two lookups and selectAll share one fifteen-column layout, so a
// single mapper works for all of them.
class MURRAKIT_EXPORT MurraKitPostQueries {
 public:
  explicit MurraKitPostQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitPostQueries(std::shared_ptr<murra::database::PostQueries> queries);

  MurraKitQuery<MurraKitStoredPost> selectPostWithIdLocal_id(const std::string& local_id) const;
  template <typename Mapper>
  auto selectPostWithIdLocal_id(const std::string& local_id, Mapper mapper) const {
    return selectPostWithIdLocal_idColumns(local_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredPost> selectPostWithRemoteIdRemote_id(const std::string& remote_id) const;
  template <typename Mapper>
  auto selectPostWithRemoteIdRemote_id(const std::string& remote_id, Mapper mapper) const {
    return selectPostWithRemoteIdRemote_idColumns(remote_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredPost> selectAll() const;
  template <typename Mapper>
  auto selectAllMapper(Mapper mapper) const {
    return selectAllColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // Fifteen values in the order of the column tuples. The eight integers in a row, from created_at
  // to nb_forks, are the easiest to misplace: swapping is_liked and is_bookmarked, or nb_likes and
  // nb_comments, compiles without a warning. Only related_remote_project_ids may be std::nullopt.
  std::int64_t insertOrReplacePostLocal_id(const std::string& local_id, const std::string& remote_id,
                                           const std::optional<std::string>& related_remote_project_ids,
                                           const std::string& status, const std::string& json_data,
                                           const std::string& type, std::int64_t created_at, std::int64_t updated_at,
                                           std::int64_t is_liked, std::int64_t is_bookmarked, std::int64_t is_reported,
                                           std::int64_t nb_likes, std::int64_t nb_comments, std::int64_t nb_forks,
                                           const std::string& author_profile_id);
  std::int64_t deletePostWithIdLocal_id(const std::string& local_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  // The same tuple is written out for the lookup by local id, the lookup by remote id and
  // selectAllColumns(). The mapper's arguments are six text columns, the third of them optional,
  // then eight integers, then one string: 6 + 8 + 1 = 15. Changing one of the three declarations
  // alone would make a mapper fit some reads and not others.
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t, std::int64_t, std::string>>
  selectPostWithIdLocal_idColumns(const std::string& local_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t, std::int64_t, std::string>>
  selectPostWithRemoteIdRemote_idColumns(const std::string& remote_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t, std::int64_t, std::string>>
  selectAllColumns() const;
  std::shared_ptr<murra::database::PostQueries> queries_;
};

// Works on lists of profiles. Its reads each yield a single value, a string or an integer, so it
// has no mapper forms and no Columns methods.
class MURRAKIT_EXPORT MurraKitProfileListsQueries {
 public:
  explicit MurraKitProfileListsQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitProfileListsQueries(std::shared_ptr<murra::database::ProfileListsQueries> queries);

  MurraKitQuery<std::string> selectAllProfileEntriesList_id(const std::string& list_id) const;
  // Yields a plain integer, unlike the optional positions in the other list classes, so callers
  // have no missing value to handle in a row.
  MurraKitQuery<std::int64_t> countAllProfileEntriesList_id(const std::string& list_id) const;
  std::int64_t insertOrReplaceProfileListEntryList_id(const std::string& list_id, const std::string& local_profile_id,
                                                      std::int64_t position);
  std::int64_t clearAllProfileEntriesList_id(const std::string& list_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  std::shared_ptr<murra::database::ProfileListsQueries> queries_;
};

// Reads and writes of profiles, by local id, by remote id or all at once, through one common
// twelve-column layout.
class MURRAKIT_EXPORT MurraKitProfileQueries {
 public:
  explicit MurraKitProfileQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitProfileQueries(std::shared_ptr<murra::database::ProfileQueries> queries);

  MurraKitQuery<MurraKitStoredProfile> selectProfileWithIdLocal_id(const std::string& local_id) const;
  template <typename Mapper>
  auto selectProfileWithIdLocal_id(const std::string& local_id, Mapper mapper) const {
    return selectProfileWithIdLocal_idColumns(local_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredProfile> selectProfileWithRemoteIdRemote_id(const std::string& remote_id) const;
  template <typename Mapper>
  auto selectProfileWithRemoteIdRemote_id(const std::string& remote_id, Mapper mapper) const {
    return selectProfileWithRemoteIdRemote_idColumns(remote_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredProfile> selectAll() const;
  template <typename Mapper>
  auto selectAllMapper(Mapper mapper) const {
    return selectAllColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // Six strings come first and six integers after them, so the compiler notices a value that
  // crosses from one half to the other but not a swap within a half, such as nb_follows with
  // nb_followers. None of the values is optional: the caller has to supply a string or number for
  // every column.
  std::int64_t insertOrReplaceProfileLocal_id(const std::string& local_id, const std::string& remote_id,
                                              const std::string& username, const std::string& display_name,
                                              const std::string& picture_file_id, const std::string& biography,
                                              std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes,
                                              std::int64_t is_followed, std::int64_t is_reported,
                                              std::int64_t nb_posts);
  std::int64_t deleteProfileWithIdLocal_id(const std::string& local_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  // Twelve columns, six strings and then six integers, none of them optional, so a mapper for
  // profiles can use plain parameter types throughout. The remaining two Columns methods repeat
  // this tuple and have to stay equal to it.
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
  selectProfileWithIdLocal_idColumns(const std::string& local_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
  selectProfileWithRemoteIdRemote_idColumns(const std::string& remote_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                           std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
  selectAllColumns() const;
  std::shared_ptr<murra::database::ProfileQueries> queries_;
};

// Works on lists of projects, with position reads like those of the post lists. An entry is
// removed by list and project together; there is no call that takes a project id alone.
class MURRAKIT_EXPORT MurraKitProjectListsQueries {
 public:
  explicit MurraKitProjectListsQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitProjectListsQueries(std::shared_ptr<murra::database::ProjectListsQueries> queries);

  MurraKitQuery<std::string> selectAllProjectEntriesList_id(const std::string& list_id) const;
  MurraKitQuery<MurraKitMaxPositionProjectListEntry> maxPositionProjectListEntryList_id(
      const std::string& list_id) const;
  template <typename Mapper>
  auto maxPositionProjectListEntryList_id(const std::string& list_id, Mapper mapper) const {
    return maxPositionProjectListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitMinPositionProjectListEntry> minPositionProjectListEntryList_id(
      const std::string& list_id) const;
  template <typename Mapper>
  auto minPositionProjectListEntryList_id(const std::string& list_id, Mapper mapper) const {
    return minPositionProjectListEntryList_idColumns(list_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  std::int64_t insertOrReplaceProjectListEntryList_id(const std::string& list_id, const std::string& local_project_id,
                                                      std::int64_t position);
  std::int64_t clearAllProjectEntriesList_id(const std::string& list_id);
  // Both ids are needed to name the entry. Leaving out the project id is a different call,
  // clearAllProjectEntriesList_id, which is addressed to the list as a whole.
  std::int64_t deleteProjectListEntryList_id(const std::string& list_id, const std::string& local_project_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> maxPositionProjectListEntryList_idColumns(
      const std::string& list_id) const;
  MurraKitQuery<std::tuple<std::optional<std::int64_t>>> minPositionProjectListEntryList_idColumns(
      const std::string& list_id) const;
  std::shared_ptr<murra::database::ProjectListsQueries> queries_;
};

// Reads and writes of projects through one eight-column layout. Deletion is offered only as
// deleteAll; unlike posts and profiles, there is no call here that deletes by id.
class MURRAKIT_EXPORT MurraKitProjectQueries {
 public:
  explicit MurraKitProjectQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitProjectQueries(std::shared_ptr<murra::database::ProjectQueries> queries);

  MurraKitQuery<MurraKitStoredProject> selectProjectWithIdLocal_id(const std::string& local_id) const;
  template <typename Mapper>
  auto selectProjectWithIdLocal_id(const std::string& local_id, Mapper mapper) const {
    return selectProjectWithIdLocal_idColumns(local_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredProject> selectProjectWithRemoteIdRemote_id(const std::string& remote_id) const;
  template <typename Mapper>
  auto selectProjectWithRemoteIdRemote_id(const std::string& remote_id, Mapper mapper) const {
    return selectProjectWithRemoteIdRemote_idColumns(remote_id).map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  MurraKitQuery<MurraKitStoredProject> selectAll() const;
  template <typename Mapper>
  auto selectAllMapper(Mapper mapper) const {
    return selectAllColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // The last argument may be std::nullopt. A std::string passed there converts to an optional that
  // holds a value, even if the string is empty, so absence has to be passed as std::nullopt. The
  // string status sits after the two timestamps, unlike in the post insert, where it comes before
  // them.
  std::int64_t insertOrReplaceProjectLocal_id(const std::string& local_id, const std::string& remote_id,
                                              const std::string& json_data, const std::string& type,
                                              std::int64_t created_at, std::int64_t updated_at,
                                              const std::string& status,
                                              const std::optional<std::string>& orignal_remote_post_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  // Eight columns: four strings, two integers, a string and an optional string. The mapper's last
  // parameter has to accept std::optional<std::string>; a plain std::string there does not
  // compile.
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                           std::optional<std::string>>>
  selectProjectWithIdLocal_idColumns(const std::string& local_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                           std::optional<std::string>>>
  selectProjectWithRemoteIdRemote_idColumns(const std::string& remote_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                           std::optional<std::string>>>
  selectAllColumns() const;
  std::shared_ptr<murra::database::ProjectQueries> queries_;
};

// Reads and writes of index entries that pair a local file entry id with an optional remote file
// id and an optional path. The garbageable read has its own row type and column types, so it is
// not interchangeable with the other reads.
class MURRAKIT_EXPORT MurraKitRemoteFileIndexQueries {
 public:
  explicit MurraKitRemoteFileIndexQueries(std::shared_ptr<murra::database::MurraDriver> driver);
  /// Over one of the database's own query objects (the pointer keeps the database alive).
  explicit MurraKitRemoteFileIndexQueries(std::shared_ptr<murra::database::RemoteFileIndexQueries> queries);

  MurraKitQuery<MurraKitStoredRemoteFileIndex> selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(
      const std::string& local_file_entry_id) const;
  template <typename Mapper>
  auto selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(const std::string& local_file_entry_id,
                                                                    Mapper mapper) const {
    return selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_idColumns(local_file_entry_id)
        .map([mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // The key is optional, as is the matching column, so std::nullopt is accepted here, while the
  // lookup by local_file_entry_id requires a string. A std::string argument converts implicitly.
  MurraKitQuery<MurraKitStoredRemoteFileIndex> selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_id(
      const std::optional<std::string>& remote_orvik_file_id) const;
  template <typename Mapper>
  auto selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_id(const std::optional<std::string>& remote_orvik_file_id,
                                                                 Mapper mapper) const {
    return selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_idColumns(remote_orvik_file_id)
        .map([mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // The public name is selecAll, and the mapper and column methods follow that spelling; the three
  // belong together if one is ever renamed.
  MurraKitQuery<MurraKitStoredRemoteFileIndex> selecAll() const;
  template <typename Mapper>
  auto selecAllMapper(Mapper mapper) const {
    return selecAllColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  // Returns MurraKitSelectGarbageableIndexes rather than the stored row type, because its last two
  // columns are plain strings instead of optional ones.
  MurraKitQuery<MurraKitSelectGarbageableIndexes> selectGarbageableIndexes() const;
  template <typename Mapper>
  auto selectGarbageableIndexesMapper(Mapper mapper) const {
    return selectGarbageableIndexesColumns().map(
        [mapper = std::move(mapper)](auto columns) mutable { return std::apply(mapper, std::move(columns)); });
  }

  std::int64_t insertOrReplaceRemoteFileIndexLocal_file_entry_id(const std::string& local_file_entry_id,
                                                                 const std::string& extension,
                                                                 const std::optional<std::string>& remote_orvik_file_id,
                                                                 const std::optional<std::string>& internal_path);
  std::int64_t deleteRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(const std::string& local_file_entry_id);
  std::int64_t deleteAll();
  std::string description() const;

 private:
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
  selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_idColumns(const std::string& local_file_entry_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
  selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_idColumns(
      const std::optional<std::string>& remote_orvik_file_id) const;
  MurraKitQuery<std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
  selecAllColumns() const;
  // All four columns are plain strings, while the other Columns methods of this class make the
  // third and fourth optional. A mapper taking std::optional<std::string> in those places works
  // with all of them, since a string converts to an optional; one taking plain strings works only
  // here.
  MurraKitQuery<std::tuple<std::string, std::string, std::string, std::string>> selectGarbageableIndexesColumns() const;
  std::shared_ptr<murra::database::RemoteFileIndexQueries> queries_;
};
