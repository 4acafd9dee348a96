/*
 * Passes the exported core services on to murra::core: dispatcher setup goes to the library's
 * shared object, while each memory manager wrapper owns a library manager of its own.
 */
#include <v2/ios/MurraKitCoreServices.h>

#include <core/Dispatchers.h>
#include <core/MemoryManager.h>

MurraKitMurraDispatchers& MurraKitMurraDispatchers::shared() {
  static MurraKitMurraDispatchers instance;
  return instance;
}

void MurraKitMurraDispatchers::installLimitingParallelismDispatchers() {
  murra::core::MurraDispatchers::shared().installLimitingParallelismDispatchers();
}

MurraKitMemoryManager::MurraKitMemoryManager() : manager_(std::make_unique<murra::core::MemoryManager>()) {}
// Defined here, where MemoryManager is complete; the unique_ptr could not delete the type the
// header merely declares.
MurraKitMemoryManager::~MurraKitMemoryManager() = default;
std::int64_t MurraKitMemoryManager::collect() { return manager_->collect(); }
std::string MurraKitMemoryManager::getInfo() const { return manager_->getInfo(); }

MurraKitGetMurraManagerException::MurraKitGetMurraManagerException(const std::string& message, std::exception_ptr cause)
    : std::runtime_error(message), cause_(std::move(cause)) {}
MurraKitGetMurraManagerException::~MurraKitGetMurraManagerException() = default;
