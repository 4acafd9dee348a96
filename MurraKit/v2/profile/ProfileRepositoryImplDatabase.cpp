/*
 * Maps profile rows and list entries between SQL queries and RawProfile values, and keeps the two
 * tables consistent when they change. Profile writes go through replace, which settles remote id
 * conflicts before it inserts, while list writes first ask firstPosition where the page begins.
 * Both helpers run several statements and open no transaction themselves, so their callers wrap
 * them in one. Reads and streams share the same row mapper, so a profile looks alike whichever way
 * it is fetched.
 */
#include <v2/profile/ProfileRepositoryImplDatabase.h>

#include <database/MurraDatabase.h>
#include <database/ProfileListsQueries.h>
#include <database/ProfileQueries.h>
#include <database/QueryFlow.h>
#include <v2/profile/ProfileLog.h>

#include <type_traits>

namespace murra::v2::profile {

namespace {

using RawProfile = ProfileRepository::RawProfile;

// Keeps the low 32 bits and reads them as signed, so an oversized column wraps instead of
// saturating: 4294967297 becomes 1, and 2147483648 becomes -2147483648.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Parameters arrive in the order of the query's columns, with nb_posts last, after the two flags.
// The six integers share one type, so swapping two of them would still compile and silently fill
// the wrong fields.
RawProfile toRawProfile(std::string local_id, std::string remote_id, std::string username, std::string display_name,
                        std::string picture_file_id, std::string biography, std::int64_t nb_follows,
                        std::int64_t nb_followers, std::int64_t nb_likes, std::int64_t is_followed,
                        std::int64_t is_reported, std::int64_t nb_posts) {
  RawProfile p;
  p.profileId = models::LocalId{std::move(local_id)};
  p.remoteProfileId = models::RemoteId{std::move(remote_id)};
  p.username = std::move(username);
  p.displayName = std::move(display_name);
  p.pictureFileId = models::RemoteId{std::move(picture_file_id)};
  p.biography = std::move(biography);
  p.nbFollows = low32(nb_follows);
  p.nbFollowers = low32(nb_followers);
  p.nbLikes = low32(nb_likes);
  p.nbPosts = low32(nb_posts);
  // Only exactly 1 reads as true: a foreign value in the column is not a follow.
  p.isFollowed = is_followed == 1;
  p.isReported = is_reported == 1;
  return p;
}

std::vector<models::LocalId> toLocalIds(const std::vector<std::string>& values) {
  std::vector<models::LocalId> ids;
  ids.reserve(values.size());
  for (const auto& v : values) ids.push_back(models::LocalId{v});
  return ids;
}

// Takes the first row and ignores further ones, which suits lookups where several rows may match.
// No row gives nullopt.
template <class Q>
std::optional<RawProfile> firstOf(const Q& query) {
  auto rows = query.executeAsList();
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace

// The text is the key that list entries are stored under, so changing a prefix would cut off lists
// already stored. Followers of "42" become "followers_42", while followings of "42" stay a
// separate list. The query is not normalised: "Cat" and "cat" give different keys. A new kind of
// list needs its own branch here.
std::string ProfileRepository::ListIdentifier::listId() const {
  return std::visit(
      [](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Followers>) return "followers_" + k.profileId.value;
        if constexpr (std::is_same_v<K, Followings>) return "followings_" + k.profileId.value;
        if constexpr (std::is_same_v<K, PostLikers>) return "post_likers_" + k.postId.value;
        if constexpr (std::is_same_v<K, TopProfiles>) return "profiles_top";
        if constexpr (std::is_same_v<K, QueryProfiles>) return "search_profiles_" + k.query;
      },
      kind);
}

ProfileRepositoryImplDatabase::ProfileRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                             std::shared_ptr<database::MurraDatabase> database,
                                                             platform::Executor io)
    : ProfileRepository(std::move(devTool)), database_(std::move(database)), io_(std::move(io)) {}

// Must run inside the caller's transaction, because the move, the delete and the insert belong
// together. If row "a" holds remote id "7" and "b" is written with "7", the entries of "a" pass to
// "b", row "a" goes, and "b" is stored.
void ProfileRepositoryImplDatabase::replace(const RawProfile& p) {
  auto& rows = database_->profileQueries();
  // Profiles without a valid remote id all carry the same INVALID value. Without this check,
  // writing one of them would remove the others as if they were duplicates.
  if (p.remoteProfileId != models::RemoteId::INVALID()) {
    // One row per remote id: a row of another local id holding this remote id is the same
    // profile under an older local id. It goes, and the lists that named it name this one.
    const auto same = rows.selectProfileWithRemoteId(p.remoteProfileId.value).executeAsList();
    for (const auto& other : same) {
      // The profile's own earlier row is no conflict; the insert below replaces it.
      if (other.local_id == p.profileId.value) continue;
      database_->profileListsQueries().moveProfileEntries(other.local_id, p.profileId.value);
      rows.deleteProfileWithId(other.local_id);
      profileLog().notice("[ProfileRepository] {} takes over remote id {} from {}", p.profileId.value,
                          p.remoteProfileId.value, other.local_id);
    }
  }
  rows.insertOrReplaceProfile(p.profileId.value, p.remoteProfileId.value, p.username, p.displayName,
                              p.pictureFileId.value, p.biography, p.nbFollows, p.nbFollowers, p.nbLikes,
                              p.isFollowed ? 1 : 0, p.isReported ? 1 : 0, p.nbPosts);
}

// Clears the list unless appending, so it has to run before the page's first insert. As positions
// count from 0, a list with three entries continues at 3.
std::int64_t ProfileRepositoryImplDatabase::firstPosition(const std::string& listId, bool append) {
  auto& lists = database_->profileListsQueries();
  if (append) return lists.countAllProfileEntries(listId).executeAsOne();
  lists.clearAllProfileEntries(listId);
  return 0;
}

void ProfileRepositoryImplDatabase::writeProfiles(const ListIdentifier& list, const std::vector<RawProfile>& profiles,
                                                  bool append) {
  conditionWrite();
  const auto listId = list.listId();
  database_->transaction([&] {
    auto position = firstPosition(listId, append);
    // Each row is followed at once by its entry. If a later profile of the page takes over the
    // remote id of an earlier one, the earlier entry already exists and is moved along; writing
    // the rows first would leave an entry naming a deleted row.
    for (const auto& profile : profiles) {
      replace(profile);
      database_->profileListsQueries().insertOrReplaceProfileListEntry(listId, profile.profileId.value, position++);
    }
  });
}

// Writes entries only, without checking that a profile row exists for each id. An empty page
// empties the list, or leaves it as it was when appending.
void ProfileRepositoryImplDatabase::writeProfileIds(const ListIdentifier& list, const std::vector<models::LocalId>& ids,
                                                    bool append) {
  conditionWrite();
  const auto listId = list.listId();
  database_->transaction([&] {
    auto position = firstPosition(listId, append);
    for (const auto& id : ids) {
      database_->profileListsQueries().insertOrReplaceProfileListEntry(listId, id.value, position++);
    }
  });
}

std::vector<models::LocalId> ProfileRepositoryImplDatabase::readProfileIds(const ListIdentifier& list) {
  conditionRead();
  return toLocalIds(database_->profileListsQueries().selectAllProfileEntries(list.listId()).executeAsList());
}

platform::Flow<std::vector<models::LocalId>> ProfileRepositoryImplDatabase::profileIds(const ListIdentifier& list) {
  return database::asFlow(database_->profileListsQueries().selectAllProfileEntries(list.listId()), io_,
                          [](const database::Query<std::string>& query) { return toLocalIds(query.executeAsList()); });
}

void ProfileRepositoryImplDatabase::updateProfile(const RawProfile& profile) {
  conditionWrite();
  // Even a single profile needs the transaction, since replace may touch other rows and lists.
  database_->transaction([&] { replace(profile); });
}

void ProfileRepositoryImplDatabase::updateProfiles(const std::vector<RawProfile>& profiles) {
  conditionWrite();
  database_->transaction([&] {
    // Order matters when profiles share an id: with "a" and then "b" both holding remote id "9",
    // only "b" remains.
    for (const auto& profile : profiles) replace(profile);
  });
}

std::optional<RawProfile> ProfileRepositoryImplDatabase::readProfile(const models::LocalId& localId) {
  conditionRead();
  return database_->profileQueries().selectProfileWithId(localId.value, toRawProfile).executeAsOneOrNull();
}

std::optional<RawProfile> ProfileRepositoryImplDatabase::readProfileForRemoteId(const models::RemoteId& remoteId) {
  conditionRead();
  // Rows written before one row per remote id was kept may still share one: the first wins.
  return firstOf(database_->profileQueries().selectProfileWithRemoteId(remoteId.value, toRawProfile));
}

std::vector<RawProfile> ProfileRepositoryImplDatabase::readAll() {
  conditionRead();
  return database_->profileQueries().selectAll(toRawProfile).executeAsList();
}

platform::Flow<std::optional<RawProfile>> ProfileRepositoryImplDatabase::profileFlow(const models::LocalId& localId) {
  return database::asOneOrNullFlow(database_->profileQueries().selectProfileWithId(localId.value, toRawProfile), io_);
}

platform::Flow<std::optional<RawProfile>> ProfileRepositoryImplDatabase::profileFlow(const models::RemoteId& remoteId) {
  using Q = decltype(database_->profileQueries().selectProfileWithRemoteId(remoteId.value, toRawProfile));
  // Uses firstOf rather than the one-or-null stream, so the first row wins here just as in
  // readProfileForRemoteId.
  return database::asFlow(database_->profileQueries().selectProfileWithRemoteId(remoteId.value, toRawProfile), io_,
                          [](const Q& query) { return firstOf(query); });
}

// Since list entries stay, readProfileIds can still return this id while readProfile gives
// nullopt; callers have to cope with that.
void ProfileRepositoryImplDatabase::deleteProfile(const models::LocalId& localId) {
  database_->profileQueries().deleteProfileWithId(localId.value);
}

void ProfileRepositoryImplDatabase::clear() {
  database_->transaction([&] {
    database_->profileQueries().deleteAll();
    database_->profileListsQueries().deleteAll();
  });
}

}  // namespace murra::v2::profile
