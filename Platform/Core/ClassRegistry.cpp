#include <Platform/Core/ClassRegistry.h>

namespace platform {

ClassRegistry& ClassRegistry::shared() {
  // Never destroyed: adapters may be asked for while the program exits.
  static ClassRegistry* registry = new ClassRegistry();
  return *registry;
}

void ClassRegistry::registerClass(std::string name, Factory factory) {
  std::lock_guard lock(mutex_);
  classes_[std::move(name)] = std::move(factory);
}

void ClassRegistry::unregisterClass(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto found = classes_.find(name); found != classes_.end()) classes_.erase(found);
}

bool ClassRegistry::hasClass(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return classes_.find(name) != classes_.end();
}

std::shared_ptr<RegisteredClass> ClassRegistry::make(std::string_view name) const {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto found = classes_.find(name);
    if (found == classes_.end()) return nullptr;
    factory = found->second;
  }
  // Outside the lock: a factory may itself ask the registry for another class.
  return factory ? factory() : nullptr;
}

}  // namespace platform
