#pragma once
// The credential store: secrets (tokens, passwords, keys) kept by (service, account), one file
// per item in a private folder (mode 0700), each file mode 0600 and written atomically. File
// names are the hex of the service and account bytes, so no name given to the store can reach
// outside its folder. Values are never logged.
//
// Lives on any thread: calls are serialised by one lock.
#include <Platform/Storage/StorageError.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CredentialStore {
 public:
  /// Together the service and account may be at most this many bytes (file-name length).
  static constexpr std::size_t kMaxNameBytes = 120;
  static constexpr std::size_t kMaxValueBytes = 1024 * 1024;

  /// The store in the current container's credentials folder.
  static CredentialStore& shared();

  /// Uses `folder` (created with mode 0700 if missing; tightened to 0700 if not).
  explicit CredentialStore(std::filesystem::path folder);
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  /// Replaces the item. Throws std::invalid_argument for an empty service, names over
  /// kMaxNameBytes or a value over kMaxValueBytes; StorageError when it cannot be written.
  void set(std::string_view service, std::string_view account, std::span<const std::uint8_t> value);
  void set(std::string_view service, std::string_view account, std::string_view value);

  /// nullopt when there is no such item. Throws StorageError when it cannot be read.
  std::optional<std::vector<std::uint8_t>> get(std::string_view service, std::string_view account) const;
  std::optional<std::string> getString(std::string_view service, std::string_view account) const;

  /// True when an item was removed.
  bool remove(std::string_view service, std::string_view account);
  /// Moves an item that cannot be used aside as damaged (see DamagedFile.h: one log line naming
  /// the item's file, never its value; `reason` must hold nothing secret).
  void setAside(std::string_view service, std::string_view account, std::string_view reason);
  /// Removes every item of `service`; returns how many.
  std::size_t removeAll(std::string_view service);

 private:
  std::filesystem::path itemPath(std::string_view service, std::string_view account) const;
  void write(std::string_view service, std::string_view account, std::span<const std::byte> value);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
};

}  // namespace platform
