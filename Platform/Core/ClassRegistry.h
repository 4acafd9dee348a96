#pragma once
// Classes created by name. A kit that can work with an optional service adapter asks for the
// adapter by a fixed class name and uses it through an interface of its own; the adapter's module
// registers its class under that name at start (each exports `registerClass()`, called by the
// program, since a static library's own initialisers would be dropped by the linker).
//
// Exact names only; "conforms" means the created object is-a the asked interface (a cast).
// Thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

/// The base of every class that can be created by name.
class RegisteredClass {
 public:
  virtual ~RegisteredClass() = default;
};

class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<RegisteredClass>()>;

  static ClassRegistry& shared();

  /// Registers `factory` under `name`, replacing an earlier class of that name.
  void registerClass(std::string name, Factory factory);
  void unregisterClass(std::string_view name);
  bool hasClass(std::string_view name) const;

  /// A new object of the class named `name`; nullptr when there is none.
  std::shared_ptr<RegisteredClass> make(std::string_view name) const;
  /// A new object of the class named `name` as `Interface`; nullptr when there is no such class
  /// or it does not conform.
  template <typename Interface>
  std::shared_ptr<Interface> make(std::string_view name) const {
    return std::dynamic_pointer_cast<Interface>(make(name));
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Factory, std::less<>> classes_;
};

}  // namespace platform
