/*
 * Stores byte strings as files in one flat folder and keeps it near a size limit. Each store
 * writes its file first, then updates a running size under the mutex and sweeps the oldest files
 * once the limit is passed. The mutex guards that running size and is held through sweeps and full
 * clears, while reads and single writes touch the files without it. An unset size means "unknown"
 * and makes the next store measure the folder. File modification times double as the record of
 * last use.
 */
#include <Platform/Images/DataCache.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Images/ImagesLog.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/ImageFileCheck.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace platform::images {
namespace {

// A cached file larger than this is not an image we stored: refuse to read it whole.
constexpr std::size_t kMaxCachedFileBytes = std::size_t{256} << 20;

// Counts only regular files directly in the folder. A file whose size cannot be read adds nothing,
// and a folder that cannot be opened measures 0.
std::size_t measureFolder(const std::filesystem::path& folder) {
  std::size_t total = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) total += static_cast<std::size_t>(size);
    }
  }
  return total;
}

}  // namespace

DataCache::DataCache(std::filesystem::path folder, std::size_t sizeLimit)
    : folder_(std::move(folder)), sizeLimit_(sizeLimit) {
  createPrivateFolder(folder_);
}

std::shared_ptr<DataCache> DataCache::named(std::string_view name, std::size_t sizeLimit) {
  try {
    auto cache = std::make_shared<DataCache>(Container::shared().caches() / std::string(name), sizeLimit);
    // The job holds only a weak pointer, so a cache released before the job runs is not kept alive
    // for it; once locked, the cache lives until the check is done.
    post(ioPool(), [weak = std::weak_ptr<DataCache>(cache)] {
      if (const auto held = weak.lock()) held->removeDamagedEntries();
    });
    return cache;
  } catch (const std::exception& error) {
    imagesLog().error("[DataCache] cannot create the cache {}: {}", std::string(name), error.what());
    return nullptr;
  }
}

std::string DataCache::fileName(std::string_view key) {
  const Sha256Digest digest = sha256(key);
  // The digest's 32 bytes give 64 lowercase digits, the very form `removeDamagedEntries` looks
  // for; the two must change together.
  return hex(digest);
}

std::optional<std::string> DataCache::cachedData(std::string_view key) const {
  const auto path = folder_ / fileName(key);
  try {
    auto data = readFile(path, kMaxCachedFileBytes);
    if (data) {
      // Reading counts as use: the sweep removes the files used longest ago.
      std::error_code ignored;
      // If the time cannot be set, the read still succeeds; the file merely looks older to the
      // sweep.
      std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ignored);
    }
    return data;
  } catch (const std::exception& error) {
    // Left in place (a folder, an oversized file) it would fail the same way at every read, and
    // nothing fetched again could be stored over it: removed, so the entry is fetched anew.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    imagesLog().warning("[DataCache] unreadable entry {}, removed: {}", path.filename().string(), error.what());
    return std::nullopt;
  }
}

bool DataCache::containsData(std::string_view key) const {
  std::error_code error;
  return std::filesystem::is_regular_file(folder_ / fileName(key), error);
}

void DataCache::storeData(std::string_view key, std::string_view data) {
  const auto path = folder_ / fileName(key);
  bool folderMadeAgain = false;
  try {
    writeFileAtomically(path, data);
  } catch (const std::exception& error) {
    // The folder may be gone from under the cache (the start-up's purge of full disks empties
    // the caches folder whole): made again, the entry is stored after all.
    std::error_code missing;
    // Only a folder known to be absent is worth a second try. If it exists, or that cannot be
    // told, the write failed for another reason.
    if (std::filesystem::exists(folder_, missing) || missing) {
      imagesLog().warning("[DataCache] cannot store an entry: {}", error.what());
      return;
    }
    try {
      createPrivateFolder(folder_);
      writeFileAtomically(path, data);
      folderMadeAgain = true;
    } catch (const std::exception& again) {
      imagesLog().warning("[DataCache] cannot store an entry: {}", again.what());
      return;
    }
  }
  std::lock_guard lock(mutex_);
  // The old figure counted files that went with the old folder.
  if (folderMadeAgain) knownSize_.reset();
  // Measuring happens after the write and so already includes the new file, which is why its size
  // is added only in the other branch. Storing 10 MB twice under one key adds 20 MB though the
  // folder holds 10; the figure may run high, and the sweep it triggers measures again.
  if (!knownSize_)
    knownSize_ = measureFolder(folder_);
  else
    *knownSize_ += data.size();
  if (*knownSize_ > sizeLimit_) sweepLocked();
}

void DataCache::removeData(std::string_view key) {
  std::error_code error;
  std::filesystem::remove(folder_ / fileName(key), error);
  std::lock_guard lock(mutex_);
  // The removed file's size is not known here, so the total is forgotten rather than corrected.
  knownSize_.reset();
}

std::size_t DataCache::removeDamagedEntries() {
  // Collected first and removed afterwards, so the folder is not changed by this loop while it is
  // being listed. The lock is not held while the images are checked.
  std::vector<std::filesystem::path> damaged;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    // Only the cache's own entries: a write's temporary file is not one yet.
    const std::string name = it->path().filename().string();
    if (name.size() != 64 || name.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    if (!holdsWholeImage(it->path())) damaged.push_back(it->path());
  }
  for (const auto& path : damaged) {
    std::error_code removeError;
    // `remove_all` rather than `remove`, since a folder with contents may sit in an entry's place.
    std::filesystem::remove_all(path, removeError);
    imagesLog().warning(
        "[DataCache] entry {} holds no whole image; {}", path.filename().string(),
        removeError ? "could not remove it: " + removeError.message() : std::string("removed, to be fetched again"));
  }
  if (!damaged.empty()) {
    std::lock_guard lock(mutex_);
    knownSize_.reset();
  }
  return damaged.size();
}

void DataCache::removeAll() {
  // Held for the whole pass, so no store can update the size or start a sweep halfway through.
  std::lock_guard lock(mutex_);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
  }
  knownSize_ = 0;
}

std::size_t DataCache::totalSize() const { return measureFolder(folder_); }

// The caller must hold `mutex_`; it is not recursive, so locking it here again would hang.
void DataCache::sweepLocked() {
  struct File {
    std::filesystem::path path;
    std::filesystem::file_time_type used;
    std::size_t size;
  };
  std::vector<File> files;
  std::size_t total = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto size = static_cast<std::size_t>(it->file_size(fileError));
    const auto used = it->last_write_time(fileError);
    if (fileError) continue;
    files.push_back({it->path(), used, size});
    total += size;
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
  // Going down to 70 % leaves room for further stores before the next sweep: a limit of 150 MiB
  // gives a target of 105 MiB. Dividing first keeps the product from overflowing for large limits.
  const std::size_t target = sizeLimit_ / 10 * 7;
  for (const File& file : files) {
    if (total <= target) break;
    std::error_code removeError;
    // A file that could not be removed still counts, so the next oldest goes as well.
    if (std::filesystem::remove(file.path, removeError)) total -= file.size;
  }
  // The fresh measurement replaces the running figure and whatever it had overcounted.
  knownSize_ = total;
}

}  // namespace platform::images
