#pragma once
// What the configuration fetcher unpacks its archive with. The publishing SDK passes an adapter
// around the zip archive adapter it finds by class name.
#include <Platform/Core/Task.h>

#include <filesystem>

namespace orvik {

class DynamicConfigurationUnarchiver {
 public:
  virtual ~DynamicConfigurationUnarchiver() = default;
  /// Unpacks the zip file `from` into the existing folder `to`; throws the reader's error.
  virtual platform::Task<void> unarchive(std::filesystem::path from, std::filesystem::path to) = 0;
};

}  // namespace orvik
