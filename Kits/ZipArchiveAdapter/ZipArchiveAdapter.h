#pragma once
// The archive reader the publishing kits create by name ("ZipArchiveAdapter") and use as an
// `orvik::Unarchiver`: a thin wrapper over the platform's ZIP extraction, which keeps every entry
// inside the destination (see Platform/Storage/ZipArchive.h).
#include <Platform/Core/ClassRegistry.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <stdexcept>

namespace orvik {

/// An extraction that failed without saying why.
class ZipArchiveAdapterError : public std::runtime_error {
 public:
  enum class Case { unknownUnzipFailure };
  explicit ZipArchiveAdapterError(Case c) : std::runtime_error("unknown unzip failure"), case_(c) {}
  Case errorCase() const { return case_; }

 private:
  Case case_;
};

class ZipArchiveAdapter final : public platform::RegisteredClass, public Unarchiver {
 public:
  static constexpr const char* kClassName = "ZipArchiveAdapter";

  /// Registers the class under kClassName with platform::ClassRegistry::shared().
  static void registerClass();

  /// Extracts on the awaiting task's thread; throws the extractor's platform::ZipError unchanged.
  platform::Task<void> unzip(std::filesystem::path from, std::filesystem::path to) override;
};

}  // namespace orvik
