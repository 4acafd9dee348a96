#include <ZipArchiveAdapter/ZipArchiveAdapter.h>

#include <Platform/Storage/ZipArchive.h>

#include <memory>

namespace orvik {

void ZipArchiveAdapter::registerClass() {
  platform::ClassRegistry::shared().registerClass(kClassName, [] { return std::make_shared<ZipArchiveAdapter>(); });
}

platform::Task<void> ZipArchiveAdapter::unzip(std::filesystem::path from, std::filesystem::path to) {
  try {
    platform::extractZip(from, to);
  } catch (const std::exception&) {
    throw;  // the extractor's own error, unchanged
  } catch (...) {
    throw ZipArchiveAdapterError(ZipArchiveAdapterError::Case::unknownUnzipFailure);
  }
  co_return;
}

}  // namespace orvik
