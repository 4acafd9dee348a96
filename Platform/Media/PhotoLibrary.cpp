#include "PhotoLibrary.h"

#include <Platform/Core/Executor.h>
#include <Platform/Media/MediaLog.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PictureFolder.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform::media {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScriptedPrefix = "scripted:";

fs::path samplePhotosFolder() { return Bundle::main().resourcePath() / "content" / "photos"; }

std::optional<std::string> homeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return std::string(home);
}

}  // namespace

std::optional<fs::path> xdgPicturesFolder() {
  const auto home = homeFolder();
  if (!home) return std::nullopt;
  fs::path config = fs::path(*home) / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') config = xdg;
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = *home + value.substr(5);
    if (!value.empty() && value.front() == '/') return fs::path(value);
  }
  return fs::path(*home) / "Pictures";
}

PhotoLibrary& PhotoLibrary::shared() {
  static PhotoLibrary library;
  return library;
}

void PhotoLibrary::setFolder(std::optional<fs::path> folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

fs::path PhotoLibrary::folder() const {
  std::lock_guard lock(mutex_);
  if (scripted_) return {};
  if (folder_) return *folder_;
  if (const auto pictures = xdgPicturesFolder(); pictures && !pictureFiles(*pictures, 1).empty()) return *pictures;
  return samplePhotosFolder();
}

std::vector<PhotosPickerItem> PhotoLibrary::items() const {
  {
    std::lock_guard lock(mutex_);
    if (scripted_) {
      std::vector<PhotosPickerItem> items;
      for (std::size_t i = 0; i < scripted_->size(); ++i)
        items.push_back({std::string(kScriptedPrefix) + std::to_string(i), (*scripted_)[i].name});
      return items;
    }
  }
  const fs::path from = folder();
  std::vector<PhotosPickerItem> items;
  for (const fs::path& file : pictureFiles(from, kMaxItems)) items.push_back({file.string(), file.filename().string()});
  return items;
}

std::optional<PhotoLibrary::Data> PhotoLibrary::read(const PhotosPickerItem& item) const {
  if (item.itemIdentifier.rfind(kScriptedPrefix, 0) == 0) {
    std::function<void()> beforeAnswer;
    std::optional<Data> data;
    {
      std::lock_guard lock(mutex_);
      if (!scripted_) return std::nullopt;
      std::size_t index = 0;
      try {
        index = std::stoul(item.itemIdentifier.substr(kScriptedPrefix.size()));
      } catch (const std::exception&) {
        return std::nullopt;
      }
      if (index >= scripted_->size()) return std::nullopt;
      beforeAnswer = (*scripted_)[index].beforeAnswer;
      data = (*scripted_)[index].data;
    }
    // Outside the lock: a held-back load must not stop the library's other callers.
    if (beforeAnswer) beforeAnswer();
    return data;
  }
  // An item names a picture file of the library's folder, never any other file.
  const fs::path path(item.itemIdentifier);
  if (!isPictureFileName(path) || path.parent_path() != folder() || path.filename() != fs::path(item.name)) {
    mediaLog().warning("[PhotoLibrary] {} is no picture of the library", item.name);
    return std::nullopt;
  }
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size == 0 || size > kMaxPhotoBytes) {
    mediaLog().warning("[PhotoLibrary] {} cannot be loaded: {}", item.name,
                       error ? error.message() : (size == 0 ? "empty" : "too large"));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  Data data(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
    mediaLog().warning("[PhotoLibrary] {} cannot be read", item.name);
    return std::nullopt;
  }
  return data;
}

Task<std::optional<PhotoLibrary::Data>> PhotoLibrary::loadData(PhotosPickerItem item) const {
  auto read = [](const PhotoLibrary* library, PhotosPickerItem picked) -> Task<std::optional<Data>> {
    co_return library->read(picked);
  };
  co_return co_await runOn(ioPool(), read(this, std::move(item)));
}

void PhotoLibrary::loadDataThen(const PhotosPickerItem& item,
                                std::function<void(std::optional<Data>)> completion) const {
  post(ioPool(), [this, item, completion = std::move(completion)]() mutable {
    auto data = read(item);
    post(mainExecutor(),
         [completion = std::move(completion), data = std::move(data)]() mutable { completion(std::move(data)); });
  });
}

void PhotoLibrary::setScripted(std::vector<ScriptedPhoto> photos) {
  std::lock_guard lock(mutex_);
  scripted_ = std::move(photos);
}

void PhotoLibrary::reset() {
  std::lock_guard lock(mutex_);
  folder_.reset();
  scripted_.reset();
}

}  // namespace platform::media
