#pragma once
// The decisions on disk: "ab_test_values" in the container's Library folder, one JSON object
// whose members are test keys and whose values are decisions ({"key", "variation", "local"}).
//
// The file is loaded once, when the store is made, and rewritten whole, atomically, at each new
// decision, so a crash never leaves half a file. A file that cannot be read or decoded is not
// overwritten: it is logged and moved aside to "ab_test_values.corrupt" (replacing an older one)
// before the store starts empty, so what it held can still be looked at. A failed write is logged
// and the decision stays in memory for the rest of the run.
#include <ABTestKit/ABTestStorage.h>
#include <Primitives/Lock.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace orvik {

/// Any thread: the map and every file write are guarded by one lock.
class ABTestStorageDisk final : public ABTestStorage {
 public:
  static constexpr const char* kFileName = "ab_test_values";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  /// A larger store file is treated as corrupt.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

  /// Loads `fileURL` (see above).
  explicit ABTestStorageDisk(std::filesystem::path fileURL);

  /// "ab_test_values" directly inside the current container's Library folder.
  static std::filesystem::path defaultFileURL();

  std::vector<ABTestValue> savedValues() const override;
  void save(const ABTestValue& value) override;

  const std::filesystem::path& fileURL() const { return fileURL_; }

 private:
  void load();
  void moveAside(const std::string& reason);

  const std::filesystem::path fileURL_;
  mutable Lock lock_;
  std::map<std::string, ABTestValue> savedAbTestValues_;
};

}  // namespace orvik
