/*
 * Builds the real repositories and file system on top of one another inside a temporary folder, so
 * a test needs only a service API to exercise whole transfers. Calls on `files` reach the database
 * through `index` and then `stored`, while downloaded bytes land under `root`. The collecting
 * helper drives the test loop itself, so it must be called from the test body and not from a task
 * on that loop.
 */
#pragma once
// A remote file system over a real database and a storage root in a temporary folder, with
// helpers to write fixture files and to collect an entry flow until a condition holds.
#include "MurraNetTestSupport.h"

#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/IndexRepositoryPathFixer.h>
#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteFileSystemImpl.h>

#include <database/MurraDatabase.h>

#include <Platform/TestSupport/TempDir.h>

#include <fstream>
#include <functional>
#include <mutex>

namespace murra::test {

inline void writeFixture(const std::filesystem::path& path, const std::string& content) {
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the caller reads them. A missing parent folder makes the write fail silently.
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFixture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RemoteFileHarness {
  // A parallelism of 0 gives an executor limited to 1, yet the file system still receives the 0
  // itself.
  explicit RemoteFileHarness(std::shared_ptr<v2::remote_file::RemoteFileApi> api = nullptr,
                             std::int32_t parallelism = 4)
      : database(std::make_shared<database::MurraDatabase>(dir / "murra.db")),
        devTool(std::make_shared<core::RepositoryDevToolImpl>()),
        stored(std::make_shared<v2::remote_file::IndexRepositoryImplDatabase>(devTool, database, platform::ioPool())),
        index(std::make_shared<v2::remote_file::IndexRepositoryPathFixer>(core::createNoopRepositoryDevTool(),
                                                                          dir / "root", stored)),
        files(std::make_shared<v2::remote_file::RemoteFileSystemImpl>(
            (dir / "root").string(), index, std::make_shared<core::UuidManagerImpl>(), std::move(api),
            platform::limitedParallelism(platform::ioPool(), static_cast<std::size_t>(std::max(parallelism, 1))),
            parallelism)) {}

  // Declared first because the later initialisers build paths from it, and so destroyed after the
  // database and file system that use the folder.
  platform::test::TempDir dir;
  std::shared_ptr<database::MurraDatabase> database;
  std::shared_ptr<core::RepositoryDevToolImpl> devTool;
  std::shared_ptr<v2::remote_file::IndexRepositoryImplDatabase> stored;
  std::shared_ptr<v2::remote_file::IndexRepositoryPathFixer> index;
  std::shared_ptr<v2::remote_file::RemoteFileSystemImpl> files;
};

/// Collects a flow on the loop until `done` holds for the values seen so far.
template <class T>
std::vector<T> collectUntil(platform::test::TestLoop& loop, const platform::Flow<T>& flow,
                            std::function<bool(const std::vector<T>&)> done) {
  auto seen = std::make_shared<std::vector<T>>();
  platform::FlowCollector<T> collector = [seen](T value) -> platform::Task<void> {
    seen->push_back(std::move(value));
    co_return;
  };
  auto handle = platform::spawn(loop.executor(), flow.collect(std::move(collector)));
  loop.runUntil([&] { return done(*seen); });
  handle.cancel();
  // Cancelling only asks the collection to stop. Waiting here keeps it from running on after the
  // caller's flow, held by reference, is gone.
  loop.runUntil([&] { return handle.isDone(); });
  return *seen;
}

}  // namespace murra::test
