#pragma once
// The state folder: where the services keep what they decided and received.
//
// Records live in one SQLite database in the folder ("services.sqlite3", WAL journal), a table
// per collection and one row per record: a list collection (a JSON array) keeps one row per
// element in order, a map collection (a JSON object) one row per member. Every change is one
// transaction, so a change either lands whole or not at all, and a kill at any moment loses no
// acknowledged write. A batch of records is one transaction of appends; "newest N" bounds are a
// delete of the oldest rows. Nothing a request stores can grow a file that later fails to read.
//
// Collections are named as the JSON files of earlier state folders were ("analytics_events.json"):
// on the first start over such a folder its JSON files are imported once (a file that does not
// parse is moved aside to "<name>.unreadable" with one log line) and then left alone.
//
// Configuration files that a person or a test writes by hand (kConfigurationFiles: A/B tests, the
// ads script, the ledger rules, the partner tokens) stay JSON files: read() reads them from disk
// on every call, and a file that does not parse is a StateError and is never overwritten.
//
// Every file under the folder is opened without following links; the folder is rwx------ and its
// files rw------- whatever the umask; temporary files of an interrupted write are removed at start.
//
// Any thread: changes go through one writer connection (one at a time, as SQLite allows), reads
// through a small pool of reader connections that run in parallel with the writer.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace dotwell::services {

/// A state folder that cannot be read or written. `status()` is the HTTP status a request that
/// met it is answered with: 507 when a change could not be kept for want of space, 503 when it
/// could not be kept for another reason (the change was rolled back whole), 500 for anything else.
class StateError : public std::runtime_error {
 public:
  explicit StateError(const std::string& message, int status = 500) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

class StateStore {
 public:
  /// The database file inside the state folder.
  static constexpr const char* kDatabaseFile = "services.sqlite3";
  /// Hand-written configuration files a person or test may edit (kept as files).
  static const std::vector<std::string_view>& configurationFiles();
  /// Configuration files larger than this are refused as unreadable.
  static constexpr std::size_t kMaxConfigurationBytes = 16 * 1024 * 1024;

  /// Opens (creating when missing) the folder and its database, removes leftovers of interrupted
  /// writes and imports an earlier folder's JSON files once. Throws StateError when it cannot.
  explicit StateStore(std::filesystem::path folder);
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  /// For tests: while set, every change fails at its commit as it does on a full disk (the
  /// transaction rolled back, StateError 507), so what a full disk does to each write can be seen
  /// without filling one.
  void failCommitsForTesting(bool fail);

  /// The collection's (or configuration file's) JSON, or nullopt when there is none. Throws
  /// StateError for a bad name, or a configuration file that cannot be read or is not JSON.
  std::optional<nlohmann::json> read(std::string_view name) const;
  /// Replaces the collection (or configuration file) with `value`.
  void write(std::string_view name, const nlohmann::json& value);
  /// Reads the collection (null when missing), lets `change` edit the value and stores what
  /// changed, all in one transaction. Nothing is written when `change` throws.
  void update(std::string_view name, const std::function<void(nlohmann::json&)>& change);
  /// Appends `record` to the list collection, dropping the oldest records beyond `maxRecords`.
  void appendRecord(std::string_view name, const nlohmann::json& record, std::size_t maxRecords);
  /// Appends every record of `records` (a batch: one transaction), then drops the oldest beyond
  /// `maxRecords`.
  void appendRecords(std::string_view name, const std::vector<nlohmann::json>& records, std::size_t maxRecords);
  /// Appends, in one transaction, a record per element of the array `elements`: each record is
  /// the object `envelope` with the element as its member `member`. Each element is serialised once
  /// and no record is built, which is what keeps large batches cheap.
  void appendWrapped(std::string_view name, const nlohmann::json& envelope, std::string_view member,
                     const nlohmann::json& elements, std::size_t maxRecords);
  /// As `appendWrapped`, with each element given as its compact JSON text (as `storedText` writes
  /// it, checked by the caller), stored as it is.
  void appendWrappedTexts(std::string_view name, const nlohmann::json& envelope, std::string_view member,
                          std::span<const std::string_view> elementTexts, std::size_t maxRecords);
  /// The records of a list collection, oldest first; empty when there is none.
  nlohmann::json records(std::string_view name) const;
  /// The newest `count` records of a list collection, oldest of them first.
  nlohmann::json newestRecords(std::string_view name, std::size_t count) const;
  /// How many records (list elements or map members) the collection holds.
  std::size_t count(std::string_view name) const;

  // Row-level access, so a request that concerns one user or one record reads and writes just
  // those rows rather than the whole collection.

  /// Members of a list's records to match: each named member (a plain name, or a path of them
  /// through objects: "author.profile_id") must be the string given, or, for nullopt, be null or
  /// absent.
  using Match = std::vector<std::pair<std::string_view, std::optional<std::string_view>>>;

  /// Keeps an index over the members `members` (plain names) of the list collection's records, so
  /// a Match on them (on all of them, or on the first ones) reads just the rows it finds rather than
  /// every row. With `counted`, the records are also counted by those members as they change, so
  /// countWhere on exactly them reads one row however many match. Made at once for an existing
  /// collection (an earlier folder's rows indexed and counted in one transaction) and along with a
  /// new one; idempotent.
  void addIndex(std::string_view name, const std::vector<std::string>& members, bool counted = false);
  /// The member `key` of a map collection; nullopt when it or the collection is absent.
  std::optional<nlohmann::json> member(std::string_view name, std::string_view key) const;
  /// Reads the member `key` (null when absent), lets `change` edit it and stores it (a member left
  /// null is removed), in one transaction; nothing is written when `change` throws.
  void updateMember(std::string_view name, std::string_view key, const std::function<void(nlohmann::json&)>& change);
  /// Sets (or, for nullopt, removes) several members of a map collection in one transaction.
  void writeMembers(std::string_view name,
                    const std::vector<std::pair<std::string, std::optional<nlohmann::json>>>& changes);
  /// The records of a list collection that match, oldest first (filtered in the database): those
  /// from the `offset`-th match on, `limit` at most.
  nlohmann::json recordsWhere(std::string_view name, const Match& match, std::size_t offset = 0,
                              std::size_t limit = static_cast<std::size_t>(-1)) const;
  /// The records of a list collection that match any one of `alternatives`, oldest first.
  nlohmann::json recordsWhereAny(std::string_view name, const std::vector<Match>& alternatives) const;
  /// How many records of a list collection match.
  std::size_t countWhere(std::string_view name, const Match& match) const;
  /// Lets `change` edit the oldest record that matches, in one transaction; false (and nothing
  /// written) when none does. Nothing is written when `change` throws.
  bool updateRecordWhere(std::string_view name, const Match& match, const std::function<void(nlohmann::json&)>& change);
  /// Removes, in one transaction, the oldest record of a list collection that matches `match`
  /// together with every record descending from it: those whose member `parentMember` names the
  /// member `idMember` of a removed one, looked for among the records that match `match`'s other
  /// members (so an index over those and `parentMember` finds them). `check` sees the record first;
  /// nothing is removed when it throws. False (nothing removed) when none matches.
  bool removeRecordTree(std::string_view name, const Match& match, std::string_view idMember,
                        std::string_view parentMember, const std::function<void(const nlohmann::json&)>& check);
  /// Removes, in one transaction, every record of a list collection that matches `match` (which
  /// must name a member); gives how many were removed.
  std::size_t removeRecordsWhere(std::string_view name, const Match& match);
  /// Appends `record` to the list collection after `check` has seen how many records match (0 for
  /// an empty match, which counts nothing), in one transaction (so a limit it enforces holds under
  /// concurrent requests); nothing is written when `check` throws.
  void appendRecordChecked(std::string_view name, const nlohmann::json& record, const Match& match,
                           const std::function<void(std::size_t matching)>& check);
  /// Appends the record `make` gives once it has seen how many records match (0 for an empty
  /// match), then drops the oldest records beyond `maxRecords`, all in one transaction (so what it
  /// makes of the count holds under concurrent requests); nothing is written when `make` throws.
  /// With a counted index over the matched members the count reads one row.
  void appendRecordCounted(std::string_view name, const Match& match,
                           const std::function<nlohmann::json(std::size_t matching)>& make, std::size_t maxRecords);
  /// How many bytes the stored text of the matching records of a list collection takes together.
  std::size_t bytesWhere(std::string_view name, const Match& match) const;
  /// Calls `visit` with each record of a list collection and its row, oldest first, one at a time,
  /// so a collection of large records is read without holding all of them. A row names its record
  /// for recordAt for as long as the record is kept.
  void forEachRecord(std::string_view name,
                     const std::function<void(std::int64_t row, const nlohmann::json&)>& visit) const;
  /// The record of a list collection at `row`; nullopt once it has been dropped.
  std::optional<nlohmann::json> recordAt(std::string_view name, std::int64_t row) const;
  /// The row of the newest record of a list collection; 0 when it holds none.
  std::int64_t newestRow(std::string_view name) const;

 private:
  /// Appends `count` rows, each written by `writeRow` into the (emptied) text it is given.
  void appendRows(std::string_view name, std::size_t count,
                  const std::function<void(std::size_t, std::string& row)>& writeRow, std::size_t maxRecords);

  struct Impl;
  std::filesystem::path folder_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dotwell::services
