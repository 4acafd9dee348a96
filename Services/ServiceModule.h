#pragma once
// The interface every group of endpoints implements: a stand-in for one remote service.
//
// Adding a service is one module file pair plus one line in BuiltInModules.cpp. A module keeps
// what it must remember in the state folder through StateStore, so tests can read it back.
#include <Services/Router.h>

#include <filesystem>
#include <memory>
#include <string>

namespace dotwell::services {

class Mailbox;
class StateStore;

/// What the server hands every module it builds.
struct ServiceContext {
  StateStore& state;
  std::filesystem::path contentDir;
  /// Where the services' mails go (the server's mailbox).
  std::shared_ptr<Mailbox> mailbox;
};

/// Built and registered on one thread before the server starts; its handlers then run on the
/// server's worker threads, several at once, so any state they share goes through StateStore or a
/// lock of the module's own.
class ServiceModule {
 public:
  virtual ~ServiceModule() = default;
  /// A short name for logs and the README ("abtest").
  virtual std::string name() const = 0;
  virtual void registerRoutes(Router& router) = 0;
};

}  // namespace dotwell::services
