#pragma once
// Where the library's background work runs: named views of the shared I/O pool.
//
// `MurraDispatchers` holds the installed DispatcherProvider, which every component reads once,
// when it is built. It starts with the legacy provider (every view is the unrestricted pool);
// `installLimitingParallelismDispatchers()` switches to views of fixed parallelism: 2 for the
// action executor, 2 for performance tracking, 6 for I/O, n for downloads. `DarwinDispatcherProvider`
// holds the executor on which the short steps of a token request run (2 at a time after the
// switch). The app calls the switch once, first of all, before it builds the object graph;
// components built earlier keep the executors they read.
//
// The holders are written at start-up and read everywhere; a mutex guards them anyway.
#include <Platform/Core/Executor.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace murra::core {

class DispatcherProvider {
 public:
  virtual ~DispatcherProvider() = default;
  virtual platform::Executor actionExecutor() const = 0;
  virtual platform::Executor actionPerformance() const = 0;
  virtual platform::Executor io() const = 0;
  /// The download dispatcher for `parallelism` downloads at once. A value below 1 is raised to 1,
  /// so a misconfigured parallelism still downloads, one file at a time.
  virtual platform::Executor remoteFileDownloading(std::int32_t parallelism) const = 0;
};

/// Every member is the unrestricted I/O pool; the parallelism is ignored.
class LegacyDispatcherProvider final : public DispatcherProvider {
 public:
  platform::Executor actionExecutor() const override;
  platform::Executor actionPerformance() const override;
  platform::Executor io() const override;
  platform::Executor remoteFileDownloading(std::int32_t parallelism) const override;
};

/// Views of the I/O pool, each built once and shared; `remoteFileDownloading` builds a new view
/// on each call.
class LimitingParallelismDispatcherProvider final : public DispatcherProvider {
 public:
  LimitingParallelismDispatcherProvider(std::size_t actionExecutorLimit, std::size_t actionPerformanceLimit,
                                        std::size_t ioLimit);
  platform::Executor actionExecutor() const override { return actionExecutor_; }
  platform::Executor actionPerformance() const override { return actionPerformance_; }
  platform::Executor io() const override { return io_; }
  platform::Executor remoteFileDownloading(std::int32_t parallelism) const override;

 private:
  platform::Executor actionExecutor_;
  platform::Executor actionPerformance_;
  platform::Executor io_;
};

class MurraDispatchers {
 public:
  static MurraDispatchers& shared();

  std::shared_ptr<DispatcherProvider> provider() const;
  void installLimitingParallelismDispatchers();
  /// Tests: puts back the legacy provider and the unrestricted token executor.
  void reset();
  /// Tests: a provider of their own (every view on the test loop, say).
  void install(std::shared_ptr<DispatcherProvider> provider);

 private:
  MurraDispatchers();
  mutable std::mutex mutex_;
  std::shared_ptr<DispatcherProvider> provider_;
};

class DarwinDispatcherProvider {
 public:
  static DarwinDispatcherProvider& shared();
  platform::Executor tokenDispatcher() const;
  void setTokenDispatcher(platform::Executor executor);

 private:
  DarwinDispatcherProvider();
  mutable std::mutex mutex_;
  platform::Executor token_;
};

}  // namespace murra::core
