#pragma once
// The remote-file index (table storedRemoteFileIndex) and the garbage query: the indexed local
// copies of remote files that no profile, post or project refers to any more.
//
// Every operation reads or announces "storedRemoteFileIndex"; the garbage query also listens to
// "storedProfile", "storedPost" and "storedProject", since a change to any of them may make a
// file garbage or keep it. Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredRemoteFileIndex.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace murra::database {

class RemoteFileIndexQueries {
 public:
  using IndexColumns = std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>;

  explicit RemoteFileIndexQueries(std::shared_ptr<MurraDriver> driver);

  template <typename Mapper>
  auto selectRemoteFileIndexWithLocalFileEntryId(const std::string& local_file_entry_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, withLocalFileEntryIdStatement(local_file_entry_id),
                     indexMapper(std::move(mapper)));
  }
  Query<StoredRemoteFileIndex> selectRemoteFileIndexWithLocalFileEntryId(const std::string& local_file_entry_id) const;

  /// Rows with that remote id (several entries may share one), or the rows without a remote id
  /// when `remote_orvik_file_id` is absent.
  template <typename Mapper>
  auto selectRemoteFileIndexWithRemoteFileId(const std::optional<std::string>& remote_orvik_file_id,
                                             Mapper mapper) const {
    return makeQuery(driver_, {kTable}, withRemoteFileIdStatement(remote_orvik_file_id),
                     indexMapper(std::move(mapper)));
  }
  Query<StoredRemoteFileIndex> selectRemoteFileIndexWithRemoteFileId(
      const std::optional<std::string>& remote_orvik_file_id) const;

  /// Every index row by rowid. (The name is spelled as the stored library spells it.)
  template <typename Mapper>
  auto selecAll(Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selecAllStatement(), indexMapper(std::move(mapper)));
  }
  Query<StoredRemoteFileIndex> selecAll() const;

  /// Rows with a remote id and a local path whose remote id no profile picture names exactly
  /// and no post or project JSON text contains (a substring test, so any mention keeps a file).
  template <typename Mapper>
  auto selectGarbageableIndexes(Mapper mapper) const {
    return makeQuery(driver_, {kTable, "storedProfile", "storedPost", "storedProject"}, garbageStatement(),
                     columnMapper<std::string, std::string, std::string, std::string>(std::move(mapper)));
  }
  Query<SelectGarbageableIndexes> selectGarbageableIndexes() const;

  std::int64_t insertOrReplaceRemoteFileIndex(const std::string& local_file_entry_id, const std::string& extension,
                                              const std::optional<std::string>& remote_orvik_file_id,
                                              const std::optional<std::string>& internal_path);
  std::int64_t deleteRemoteFileIndexWithLocalFileEntryId(const std::string& local_file_entry_id);
  std::int64_t deleteAll();

  std::string toString() const { return "RemoteFileIndexQueries"; }

 private:
  static constexpr const char* kTable = "storedRemoteFileIndex";

  template <typename Mapper>
  static auto indexMapper(Mapper mapper) {
    return columnMapper<std::string, std::string, std::optional<std::string>, std::optional<std::string>>(
        std::move(mapper));
  }
  SqlStatement withLocalFileEntryIdStatement(const std::string& local_file_entry_id) const;
  SqlStatement withRemoteFileIdStatement(const std::optional<std::string>& remote_orvik_file_id) const;
  SqlStatement selecAllStatement() const;
  SqlStatement garbageStatement() const;

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
