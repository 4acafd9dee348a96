#include <v2/remote_file/DownloadQueue.h>

#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileApi.h>

#include <core/MurraLog.h>

#include <Platform/Core/Channel.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Storage/AtomicFile.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace murra::v2::remote_file {

struct DownloadQueue::State {
  State(platform::Executor e, std::shared_ptr<IndexRepository> i, std::shared_ptr<RemoteFileApi> a, InternalPathRule r)
      : index(std::move(i)), api(std::move(a)), internalPath(std::move(r)), scope(std::move(e)) {}

  std::shared_ptr<IndexRepository> index;
  std::shared_ptr<RemoteFileApi> api;
  InternalPathRule internalPath;
  platform::Channel<models::LocalId> channel{platform::Channel<models::LocalId>::Unlimited};
  std::mutex mutex;
  std::unordered_set<models::LocalId> inHand;  // guarded by mutex
  std::int32_t processors = 0;
  platform::CoroutineScope scope;
};

namespace {

using State = DownloadQueue::State;

bool take(State& state, const models::LocalId& id) {
  std::lock_guard lock(state.mutex);
  return state.inHand.insert(id).second;
}

void release(State& state, const models::LocalId& id) {
  std::lock_guard lock(state.mutex);
  state.inHand.erase(id);
}

platform::Task<void> handleEnqueuedIndex(std::shared_ptr<State> state, models::LocalId localId) {
  const auto record = state->index->readIndex(localId);
  if (!record || record->internalPath || !record->remoteOrvikFileId) co_return;

  const auto response = co_await state->api->download(*record->remoteOrvikFileId);
  const auto* success = std::get_if<network::Success<network::Bytes>>(&response);
  if (!success || !success->data) co_return;

  try {
    const auto path = state->internalPath(record->localFileEntryId, record->extension);
    // Written whole to a temporary file and renamed into place: a reader never sees a partial
    // file, and the path enters the index only once the file is complete.
    platform::writeFileAtomically(path, std::span<const std::byte>(success->data->data(), success->data->size()));
    auto updated = *record;
    updated.internalPath = path.string();
    state->index->writeIndex(updated);
  } catch (const std::exception& e) {
    remoteFileLog().error("Error while writing file on disk. (remote file id {}) {}",
                          models::toString(*record->remoteOrvikFileId), e.what());
  }
}

platform::Task<void> processor(std::shared_ptr<State> state) {
  for (;;) {
    auto localId = co_await state->channel.receive();
    if (!take(*state, localId)) continue;
    std::exception_ptr failure;
    try {
      co_await handleEnqueuedIndex(state, localId);
    } catch (...) {
      failure = std::current_exception();
    }
    release(*state, localId);
    if (failure) {
      if (platform::isCancellation(failure)) std::rethrow_exception(failure);
      // An index read or a download that raised instead of answering: this id's attempt ends,
      // the processor goes on with the next one.
      remoteFileLog().error("Download of remote file entry {} failed: {}", localId.value,
                            platform::describeError(failure));
    }
  }
}

}  // namespace

DownloadQueue::DownloadQueue(platform::Executor executor, std::int32_t parallelism,
                             std::shared_ptr<IndexRepository> index, std::shared_ptr<RemoteFileApi> api,
                             InternalPathRule internalPath)
    : state_(std::make_shared<State>(std::move(executor), std::move(index), std::move(api), std::move(internalPath))) {
  state_->processors = std::max<std::int32_t>(parallelism, 1);
  for (std::int32_t i = 0; i < state_->processors; ++i) state_->scope.launch(processor(state_));
}

// The processors are joined, not only cancelled: a queued or running download must not go on
// writing files and index records for a queue its owner has let go of.
DownloadQueue::~DownloadQueue() { shutdown(); }

void DownloadQueue::shutdown() {
  if (!state_->scope.isActive()) return;
  state_->scope.cancelAndJoin();
  state_->channel.close();
}

void DownloadQueue::offer(const models::LocalId& localId) { state_->channel.trySend(localId); }

std::int32_t DownloadQueue::processorCount() const { return state_->processors; }

}  // namespace murra::v2::remote_file
