/*
 * Keeps each credential in a file of its own, named by the hex of its service and account. Calls
 * that touch an item go through itemPath first, which checks the names and throws before the lock
 * is taken or the disk is touched. The store's mutex is then held for the whole file operation, so
 * threads sharing one store take turns. shared() hands out one store per folder, so its callers
 * for the same folder also share that mutex. File failures are reported as StorageError, bad
 * arguments as std::invalid_argument.
 */
#include <Platform/Storage/CredentialStore.h>

#include <Platform/Storage/StorageLog.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/DamagedFile.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr fs::perms kItemMode = fs::perms::owner_read | fs::perms::owner_write;

// Two lowercase digits per byte: 0xE9 gives "e9", from 0xE9 >> 4 = 14 and 0xE9 & 0xF = 9. The loop
// variable is unsigned because a negative char would index outside kDigits.
std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 0xF];
  }
  return text;
}

// Item files are "<hex service>.<hex account>"; '.' is never a hex digit, so the prefix
// "<hex service>." names exactly one service's items.
std::string servicePrefix(std::string_view service) { return hex(service) + "."; }

}  // namespace

CredentialStore& CredentialStore::shared() {
  static std::mutex registryMutex;
  // Kept for the life of the program so that returned references stay valid.
  static auto* stores = new std::map<fs::path, std::unique_ptr<CredentialStore>>();
  // Looked up on each call, so after Container::setUp moves the root, callers get the store of the
  // new folder while older references still work on the old one.
  fs::path folder = Container::shared().credentials();
  std::lock_guard lock(registryMutex);
  auto& slot = (*stores)[folder];
  // If the constructor throws, the slot stays null in the map, and the next call tries again.
  if (!slot) slot = std::make_unique<CredentialStore>(folder);
  return *slot;
}

CredentialStore::CredentialStore(fs::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  createPrivateFolder(folder_);
  // createPrivateFolder leaves the mode of an existing folder alone, so it is narrowed here.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) throw StorageError("chmod", folder_, ec.value());
}

fs::path CredentialStore::itemPath(std::string_view service, std::string_view account) const {
  if (service.empty()) throw std::invalid_argument("credential service is empty");
  // Hex doubles the length: 120 bytes of names become 240 digits plus the dot, 241 characters. An
  // empty account is allowed and leaves the name ending in the dot.
  if (service.size() + account.size() > kMaxNameBytes) {
    throw std::invalid_argument("credential service and account are too long");
  }
  return folder_ / (servicePrefix(service) + hex(account));
}

void CredentialStore::write(std::string_view service, std::string_view account, std::span<const std::byte> value) {
  if (value.size() > kMaxValueBytes) throw std::invalid_argument("credential value is too large");
  const fs::path path = itemPath(service, account);
  std::lock_guard lock(mutex_);
  try {
    writeFileAtomically(path, value, kItemMode);
  } catch (const StorageError& error) {
    storageLog().error("could not store credential for service {} account {}: {}", service, account,
                       error.code().message());
    throw;
  }
  storageLog().debug("stored credential for service {} account {}", service, account);
}

void CredentialStore::set(std::string_view service, std::string_view account, std::span<const std::uint8_t> value) {
  write(service, account, std::as_bytes(value));
}

void CredentialStore::set(std::string_view service, std::string_view account, std::string_view value) {
  write(service, account, std::as_bytes(std::span<const char>(value.data(), value.size())));
}

std::optional<std::vector<std::uint8_t>> CredentialStore::get(std::string_view service,
                                                              std::string_view account) const {
  // getString takes the lock. Taking it here as well would deadlock, as std::mutex is not
  // recursive.
  auto text = getString(service, account);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::string> CredentialStore::getString(std::string_view service, std::string_view account) const {
  const fs::path path = itemPath(service, account);
  std::lock_guard lock(mutex_);
  try {
    return readFile(path, kMaxValueBytes);
  } catch (const StorageError& error) {
    storageLog().error("could not read credential for service {} account {}: {}", service, account,
                       error.code().message());
    throw;
  }
}

bool CredentialStore::remove(std::string_view service, std::string_view account) {
  const fs::path path = itemPath(service, account);
  std::lock_guard lock(mutex_);
  std::error_code ec;
  // A missing file is no error to fs::remove: it returns false and leaves ec clear.
  const bool removed = fs::remove(path, ec);
  if (ec) {
    storageLog().error("could not remove credential for service {} account {}: {}", service, account, ec.message());
    throw StorageError("remove", path, ec.value());
  }
  return removed;
}

void CredentialStore::setAside(std::string_view service, std::string_view account, std::string_view reason) {
  const fs::path path = itemPath(service, account);
  std::lock_guard lock(mutex_);
  setAsideDamaged(path, reason);
}

std::size_t CredentialStore::removeAll(std::string_view service) {
  // Called only for its exceptions; the path is dropped. The empty account passes, as only the
  // service must be non-empty.
  itemPath(service, {});  // validates the service
  const std::string prefix = servicePrefix(service);
  std::lock_guard lock(mutex_);
  // Counts folder entries, so set-aside copies add to the number and a folder counts as one.
  std::size_t count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The dot in the prefix keeps "ab" (6162.) from matching items of "abc" (616263.).
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code removeError;
    // Copies of damaged items (set aside as "<item>.damaged-<time>", perhaps folders) may hold
    // secrets too: they go with the service's items.
    if (fs::remove_all(it->path(), removeError) > 0) ++count;
    // Stops at the first failure; items removed before it stay removed.
    if (removeError) throw StorageError("remove", it->path(), removeError.value());
  }
  // Reached with ec set when the folder could not be opened or the listing broke off, both of
  // which end the loop.
  if (ec) throw StorageError("list", folder_, ec.value());
  storageLog().debug("removed {} credentials for service {}", count, service);
  return count;
}

}  // namespace platform
