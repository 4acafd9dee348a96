#pragma once
// What the publishing kits need of an archive reader: unpack a ZIP file into a folder. The kits
// link no reader themselves; they create the class registered as "ZipArchiveAdapter" and use it
// through this interface.
#include <Platform/Core/Task.h>

#include <filesystem>

namespace orvik {

class Unarchiver {
 public:
  virtual ~Unarchiver() = default;
  /// Extracts every entry of the archive at `from` below the folder `to`; completes when all are
  /// written, throws the reader's error otherwise (entries written before it stay).
  virtual platform::Task<void> unzip(std::filesystem::path from, std::filesystem::path to) = 0;
};

}  // namespace orvik
