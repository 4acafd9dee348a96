#pragma once
// Exported core services: the switch to limited-parallelism dispatchers (called by the app first
// of all), the memory diagnostics, and the error raised when the manager cannot be built.
#include <MurraKitExport.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace murra::core {
class MemoryManager;
}

class MURRAKIT_EXPORT MurraKitMurraDispatchers {
 public:
  static MurraKitMurraDispatchers& shared();
  static MurraKitMurraDispatchers& murraDispatchers() { return shared(); }
  void installLimitingParallelismDispatchers();
};

/// Any thread.
class MURRAKIT_EXPORT MurraKitMemoryManager {
 public:
  MurraKitMemoryManager();
  ~MurraKitMemoryManager();
  MurraKitMemoryManager(const MurraKitMemoryManager&) = delete;
  MurraKitMemoryManager& operator=(const MurraKitMemoryManager&) = delete;

  std::int64_t collect();
  std::string getInfo() const;

 private:
  std::unique_ptr<murra::core::MemoryManager> manager_;
};

class MURRAKIT_EXPORT MurraKitGetMurraManagerException : public std::runtime_error {
 public:
  MurraKitGetMurraManagerException(const std::string& message, std::exception_ptr cause);
  ~MurraKitGetMurraManagerException() override;
  const std::exception_ptr& cause() const { return cause_; }

 private:
  std::exception_ptr cause_;
};
