#pragma once
// Fills the local copies of entries that know their remote id but have no file. Ids are offered
// into an unbounded channel (never waiting); a fixed number of processors take them in order and,
// for each, download the file through the remote file API, write it atomically at the entry's
// internal path and record the path in the index, which makes the entry's flows emit again.
//
// A set of ids in hand keeps each id with at most one processor; its mutex is never held across
// I/O. A failed attempt (service error, write failure) leaves the entry without a path and is
// repeated only when the id is offered again. A processor survives every failure and goes on
// with the next id.
//
// Processors run on the download dispatcher; at least one runs even when the configured
// parallelism is below 1. `shutdown` (also the destructor) cancels them and waits until they have
// ended; ids offered afterwards are not downloaded.
#include <v2/models/LocalId.h>

#include <Platform/Core/Executor.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace murra::v2::remote_file {

class IndexRepository;
class RemoteFileApi;

class DownloadQueue {
 public:
  using InternalPathRule = std::function<std::filesystem::path(const models::LocalId&, const std::string& extension)>;

  DownloadQueue(platform::Executor executor, std::int32_t parallelism, std::shared_ptr<IndexRepository> index,
                std::shared_ptr<RemoteFileApi> api, InternalPathRule internalPath);
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  /// Queues `localId`; never waits. Any thread.
  void offer(const models::LocalId& localId);

  std::int32_t processorCount() const;

  /// See the header comment; a second call does nothing.
  void shutdown();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace murra::v2::remote_file
