#pragma once
// The library's developer tool: two hooks that a developer build (or a test) installs to delay
// or fail requests and repository reads and writes. In production both are no-ops.
//
// - NetworkConditioner: called by the HTTP client before every request, with the URL and the
//   text body (if any); throwing fails that request.
// - RepositoryConditioner: called by repositories before their conditioned reads and writes.
//
// The tools are built once per object graph and returned as the same objects on every call.
// Any thread: installing and reading a conditioner are guarded.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace murra::core {

class Repository;

class NetworkConditioner {
 public:
  virtual ~NetworkConditioner() = default;
  virtual void conditionDelete(const std::string& url, const std::optional<std::string>& body) = 0;
  virtual void conditionGet(const std::string& url, const std::optional<std::string>& body) = 0;
  virtual void conditionPost(const std::string& url, const std::optional<std::string>& body) = 0;
  virtual void conditionPut(const std::string& url, const std::optional<std::string>& body) = 0;
};

class NetworkConditionerNoOp final : public NetworkConditioner {
 public:
  void conditionDelete(const std::string&, const std::optional<std::string>&) override {}
  void conditionGet(const std::string&, const std::optional<std::string>&) override {}
  void conditionPost(const std::string&, const std::optional<std::string>&) override {}
  void conditionPut(const std::string&, const std::optional<std::string>&) override {}
};

class RepositoryConditioner {
 public:
  virtual ~RepositoryConditioner() = default;
  virtual void conditionRead(const Repository& repository) = 0;
  virtual void conditionWrite(const Repository& repository) = 0;
};

class RepositoryConditionerNoOp final : public RepositoryConditioner {
 public:
  void conditionRead(const Repository&) override {}
  void conditionWrite(const Repository&) override {}
};

/// Any thread.
class NetworkDevTool {
 public:
  NetworkDevTool();
  std::shared_ptr<NetworkConditioner> networkConditioner() const;
  void installNetworkConditioner(std::shared_ptr<NetworkConditioner> conditioner);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<NetworkConditioner> conditioner_;
};

/// Any thread.
class RepositoryDevTool {
 public:
  virtual ~RepositoryDevTool() = default;
  virtual std::shared_ptr<RepositoryConditioner> repositoryConditioner() const = 0;
  virtual void installRepositoryConditioner(std::shared_ptr<RepositoryConditioner> conditioner) = 0;
};

/// The graph's repository tool: starts with the no-op conditioner. Any thread.
class RepositoryDevToolImpl final : public RepositoryDevTool {
 public:
  RepositoryDevToolImpl();
  std::shared_ptr<RepositoryConditioner> repositoryConditioner() const override;
  void installRepositoryConditioner(std::shared_ptr<RepositoryConditioner> conditioner) override;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<RepositoryConditioner> conditioner_;
};

/// A repository tool that refuses both members with std::logic_error "should never be called.":
/// held by wrappers that must hold a tool but never condition anything themselves.
std::shared_ptr<RepositoryDevTool> createNoopRepositoryDevTool();

class DevTool {
 public:
  virtual ~DevTool() = default;
  virtual std::shared_ptr<NetworkDevTool> networkTool() const = 0;
  virtual std::shared_ptr<RepositoryDevTool> repositoryTool() const = 0;
};

/// Any thread; the two tools are made at construction and never replaced.
class DevToolImpl final : public DevTool {
 public:
  DevToolImpl();
  std::shared_ptr<NetworkDevTool> networkTool() const override { return network_; }
  std::shared_ptr<RepositoryDevTool> repositoryTool() const override { return repository_; }

 private:
  std::shared_ptr<NetworkDevTool> network_;
  std::shared_ptr<RepositoryDevTool> repository_;
};

/// The base of every repository: holds its developer tool and runs its conditioner before the
/// conditioned reads and writes. Thread: that of the repository deriving from it.
class Repository {
 public:
  explicit Repository(std::shared_ptr<RepositoryDevTool> devTool) : repositoryDevTool_(std::move(devTool)) {}
  virtual ~Repository() = default;

  const std::shared_ptr<RepositoryDevTool>& repositoryDevTool() const { return repositoryDevTool_; }

 protected:
  void conditionRead() const { repositoryDevTool_->repositoryConditioner()->conditionRead(*this); }
  void conditionWrite() const { repositoryDevTool_->repositoryConditioner()->conditionWrite(*this); }

 private:
  std::shared_ptr<RepositoryDevTool> repositoryDevTool_;
};

}  // namespace murra::core
