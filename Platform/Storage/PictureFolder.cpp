/*
 * Lists a folder's pictures by checking each entry's own type and then its name, and sorts what
 * remains.
 */
#include <Platform/Storage/PictureFolder.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

bool isPictureFileName(const fs::path& path) {
  std::string ext = path.extension().string();
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::vector<fs::path> pictureFiles(const fs::path& folder, std::size_t limit) {
  std::vector<fs::path> files;
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return files;
  // Uses the overloads that report errors instead of throwing; a failure part way ends the loop
  // and keeps the files found so far.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code statError;
    // The entry itself, not what a link points at: a link could lead out of the folder.
    const auto status = it->symlink_status(statError);
    if (statError || !fs::is_regular_file(status)) continue;
    const auto name = it->path().filename();
    if (name.string().starts_with(".") || !isPictureFileName(name)) continue;
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  // Cut after sorting, since directory order is unspecified.
  if (files.size() > limit) files.resize(limit);
  return files;
}

}  // namespace platform
