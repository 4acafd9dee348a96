#include <core/Dispatchers.h>

#include <algorithm>
#include <string>

namespace murra::core {

platform::Executor LegacyDispatcherProvider::actionExecutor() const { return platform::ioPool(); }
platform::Executor LegacyDispatcherProvider::actionPerformance() const { return platform::ioPool(); }
platform::Executor LegacyDispatcherProvider::io() const { return platform::ioPool(); }
platform::Executor LegacyDispatcherProvider::remoteFileDownloading(std::int32_t) const { return platform::ioPool(); }

LimitingParallelismDispatcherProvider::LimitingParallelismDispatcherProvider(std::size_t actionExecutorLimit,
                                                                             std::size_t actionPerformanceLimit,
                                                                             std::size_t ioLimit)
    : actionExecutor_(platform::limitedParallelism(platform::ioPool(), actionExecutorLimit, "murra.actionExecutor")),
      actionPerformance_(
          platform::limitedParallelism(platform::ioPool(), actionPerformanceLimit, "murra.actionPerformance")),
      io_(platform::limitedParallelism(platform::ioPool(), ioLimit, "murra.io")) {}

platform::Executor LimitingParallelismDispatcherProvider::remoteFileDownloading(std::int32_t parallelism) const {
  const auto limit = static_cast<std::size_t>(std::max<std::int32_t>(parallelism, 1));
  return platform::limitedParallelism(platform::ioPool(), limit, "murra.remoteFileDownloading");
}

MurraDispatchers::MurraDispatchers() : provider_(std::make_shared<LegacyDispatcherProvider>()) {}

MurraDispatchers& MurraDispatchers::shared() {
  static MurraDispatchers instance;
  return instance;
}

std::shared_ptr<DispatcherProvider> MurraDispatchers::provider() const {
  std::lock_guard lock(mutex_);
  return provider_;
}

void MurraDispatchers::installLimitingParallelismDispatchers() {
  auto provider = std::make_shared<LimitingParallelismDispatcherProvider>(2, 2, 6);
  {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
  }
  DarwinDispatcherProvider::shared().setTokenDispatcher(
      platform::limitedParallelism(platform::ioPool(), 2, "murra.token"));
}

void MurraDispatchers::reset() {
  {
    std::lock_guard lock(mutex_);
    provider_ = std::make_shared<LegacyDispatcherProvider>();
  }
  DarwinDispatcherProvider::shared().setTokenDispatcher(platform::ioPool());
}

void MurraDispatchers::install(std::shared_ptr<DispatcherProvider> provider) {
  std::lock_guard lock(mutex_);
  provider_ = std::move(provider);
}

DarwinDispatcherProvider::DarwinDispatcherProvider() : token_(platform::ioPool()) {}

DarwinDispatcherProvider& DarwinDispatcherProvider::shared() {
  static DarwinDispatcherProvider instance;
  return instance;
}

platform::Executor DarwinDispatcherProvider::tokenDispatcher() const {
  std::lock_guard lock(mutex_);
  return token_;
}

void DarwinDispatcherProvider::setTokenDispatcher(platform::Executor executor) {
  std::lock_guard lock(mutex_);
  token_ = std::move(executor);
}

}  // namespace murra::core
