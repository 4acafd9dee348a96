#pragma once
// The person's pictures, as a photo picker offers them: images only (JPEG and PNG files), each an
// item with an identity and a name whose data is loaded on demand, off the main loop, and may fail
// (the file went away, cannot be read, is no picture, is too large).
//
// Where the pictures come from, the first that applies: the folder given with `setFolder`
// (the app's `--photos DIR`); the XDG Pictures folder (`XDG_PICTURES_DIR` of user-dirs.dirs, else
// ~/Pictures) when it holds a picture; the sample photos of the app package (content/photos).
// Tests script the items and their data instead.
//
// Any thread: the state sits behind a lock; loads run on the I/O pool and end where the caller
// awaits (`loadData`) or on the main loop (`loadDataThen`).
#include <Platform/Core/Task.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

/// One picture of the library. Compared by identity, so a picker selection of the same picture
/// is the same value.
struct PhotosPickerItem {
  std::string itemIdentifier;
  /// What the picker shows under the thumbnail (the file name).
  std::string name;
  friend bool operator==(const PhotosPickerItem&, const PhotosPickerItem&) = default;
};

class PhotoLibrary {
 public:
  using Data = std::vector<std::uint8_t>;

  /// The largest file handed out; a larger one fails to load.
  static constexpr std::size_t kMaxPhotoBytes = std::size_t{64} << 20;
  /// The most items listed from a folder (the first by name).
  static constexpr std::size_t kMaxItems = 2000;

  static PhotoLibrary& shared();

  /// The folder to list instead of the defaults; nullopt returns to them.
  void setFolder(std::optional<std::filesystem::path> folder);
  /// The folder the items come from now (empty while scripted).
  std::filesystem::path folder() const;

  /// The JPEG and PNG files of the folder (not its subfolders, by extension, case-insensitive),
  /// sorted by name; empty when the folder cannot be read. Reads the folder: keep it off the
  /// main loop for large folders.
  std::vector<PhotosPickerItem> items() const;

  /// The item's bytes, read on the I/O pool; nullopt when it cannot be read, is empty, larger
  /// than `kMaxPhotoBytes`, or not an item of the library.
  Task<std::optional<Data>> loadData(PhotosPickerItem item) const;
  /// The same with a completion called on the main loop.
  void loadDataThen(const PhotosPickerItem& item, std::function<void(std::optional<Data>)> completion) const;

  /// Tests: the library holds exactly these pictures; a photo without data fails to load.
  struct ScriptedPhoto {
    std::string name;
    std::optional<Data> data;
    /// Runs on the I/O pool before the photo is answered: a test holds a load back with it.
    std::function<void()> beforeAnswer = {};
  };
  void setScripted(std::vector<ScriptedPhoto> photos);
  /// Back to the defaults: no folder given, nothing scripted.
  void reset();

 private:
  std::optional<Data> read(const PhotosPickerItem& item) const;

  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> folder_;
  std::optional<std::vector<ScriptedPhoto>> scripted_;
};

/// The XDG Pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME
/// expanded), else $HOME/Pictures; nullopt without a home.
std::optional<std::filesystem::path> xdgPicturesFolder();

}  // namespace platform::media
