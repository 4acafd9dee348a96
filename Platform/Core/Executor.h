#pragma once
// Executors: where work runs. Every queue of the app is one of these, type-erased as
// `platform::Executor` (an asio executor), so tasks can be spawned on any of them.
//
// - the main run loop (`mainExecutor()`): the "main actor" and "main queue" both post here;
// - the shared I/O pool (`ioPool()`): blocking file and network work;
// - limited views of an executor (`limitedParallelism`): at most n jobs at once, started in FIFO
//   order; a serial queue (`SerialQueue`) is the one-at-a-time view with a label.
#include <asio/any_io_executor.hpp>

#include <Platform/Core/UniqueFunction.h>

#include <cstddef>
#include <string>

namespace platform {

using Executor = asio::any_io_executor;

/// Queues `fn` on `executor`; never runs it inline.
void post(const Executor& executor, UniqueFunction<void()> fn);

/// The main run loop's executor (see RunLoop::main()).
Executor mainExecutor();

/// The process-wide pool for blocking work; its threads are never the main thread.
Executor ioPool();

/// A view of `base` that runs at most `limit` posted jobs at once, starting them in the order
/// they were posted. `limit` 0 is treated as 1.
Executor limitedParallelism(const Executor& base, std::size_t limit, std::string label = {});

/// The label of the limited view or serial queue the calling thread is running a job of, or
/// empty when it runs none.
const std::string& currentQueueLabel();

/// True when the calling thread is running a job of the view `executor` (a limited view or serial
/// queue), is the thread running the main loop when `executor` is the main executor, or is one of
/// the pool's threads when `executor` is the I/O pool.
bool isRunningIn(const Executor& executor);

}  // namespace platform
