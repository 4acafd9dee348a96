#pragma once
// `LocalSaveStore`: the save store the shell installs until the saves role lands: one JSON file
// per drawing in a folder under Application Support, read once when the store is made and
// written atomically on every save. It serves the board (`BoardSaveStore`: restore and save) and
// the screens (`ProjectStore`: the records and their changes).
//
// A drawing id becomes a file name only when it is 1 to 128 characters of letters, digits, '-',
// '_' and '.', does not start with '.', and the file stays in the folder; other ids are refused
// with a log line (nothing is stored for them). A file that cannot be read or decoded is logged
// and skipped: that drawing starts fresh, and the file is replaced at its next save.
//
// File: {"drawing": <drawing>, "painted_indices": [...], "complete": bool, "progress": 0…1,
//        "origin": text, "source_post_local_id": text?, "ai_prompt": text?, "last_edit": seconds}
//
// Lives on the main loop.
#include <BoardModel/BoardSaveStore.h>
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

class LocalSaveStore final : public BoardSaveStore, public ProjectStore {
 public:
  /// The largest save file read back.
  static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

  /// Reads every save in `folder` (created when missing).
  explicit LocalSaveStore(std::filesystem::path folder);

  /// Where the file of `drawingId` lives, or nullopt when the id cannot be a file name here.
  std::optional<std::filesystem::path> fileFor(std::string_view drawingId) const;
  const std::filesystem::path& folder() const { return folder_; }

  // BoardSaveStore
  std::optional<Record> record(std::string_view drawingId) const override;
  void save(Progress progress) override;

  // ProjectStore
  const Records& records() const override;
  platform::Publisher<Records> recordsPublisher() const override;

 private:
  struct Entry {
    GameSaveRecord record;
    std::vector<std::int64_t> paintedIndices;
    std::optional<std::string> sourcePostLocalId;
    std::optional<std::string> aiPrompt;
  };
  void load();

  std::filesystem::path folder_;
  std::map<std::string, Entry, std::less<>> entries_;
  platform::Published<Records> records_;
};

}  // namespace dotwell
