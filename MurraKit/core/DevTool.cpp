#include <core/DevTool.h>

#include <stdexcept>

namespace murra::core {

NetworkDevTool::NetworkDevTool() : conditioner_(std::make_shared<NetworkConditionerNoOp>()) {}

std::shared_ptr<NetworkConditioner> NetworkDevTool::networkConditioner() const {
  std::lock_guard lock(mutex_);
  return conditioner_;
}

void NetworkDevTool::installNetworkConditioner(std::shared_ptr<NetworkConditioner> conditioner) {
  if (!conditioner) conditioner = std::make_shared<NetworkConditionerNoOp>();
  std::lock_guard lock(mutex_);
  conditioner_ = std::move(conditioner);
}

RepositoryDevToolImpl::RepositoryDevToolImpl() : conditioner_(std::make_shared<RepositoryConditionerNoOp>()) {}

std::shared_ptr<RepositoryConditioner> RepositoryDevToolImpl::repositoryConditioner() const {
  std::lock_guard lock(mutex_);
  return conditioner_;
}

void RepositoryDevToolImpl::installRepositoryConditioner(std::shared_ptr<RepositoryConditioner> conditioner) {
  if (!conditioner) conditioner = std::make_shared<RepositoryConditionerNoOp>();
  std::lock_guard lock(mutex_);
  conditioner_ = std::move(conditioner);
}

namespace {

class NoopRepositoryDevTool final : public RepositoryDevTool {
 public:
  std::shared_ptr<RepositoryConditioner> repositoryConditioner() const override {
    throw std::logic_error("should never be called.");
  }
  void installRepositoryConditioner(std::shared_ptr<RepositoryConditioner>) override {
    throw std::logic_error("should never be called.");
  }
};

}  // namespace

std::shared_ptr<RepositoryDevTool> createNoopRepositoryDevTool() { return std::make_shared<NoopRepositoryDevTool>(); }

DevToolImpl::DevToolImpl()
    : network_(std::make_shared<NetworkDevTool>()), repository_(std::make_shared<RepositoryDevToolImpl>()) {}

}  // namespace murra::core
