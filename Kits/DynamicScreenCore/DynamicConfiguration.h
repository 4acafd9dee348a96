#pragma once
// A server-driven screen configuration in memory: which navigation graph serves each placement,
// which page container a graph opens first, which container each navigation target opens, and
// the page containers themselves. Immutable after construction; lookups never fail.
#include "DynamicScreenCore/Identifier.h"
#include "DynamicScreenCore/PageContainer.h"

#include <Platform/Core/Uuid.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

using NavigationTargetKey = Identifier<NavigationTargetKind, std::string>;

class NavigationTarget {
 public:
  explicit NavigationTarget(std::string key) : key_(std::move(key)) {}
  const NavigationTargetKey& key() const { return key_; }
  const std::string& rawNavigationTargetKey() const { return key_.rawValue; }

  /// Equal exactly when `other` is a target whose key text is the same, character for character.
  bool isEqual(const NavigationTarget* other) const { return other && other->key_ == key_; }
  std::size_t hash() const { return std::hash<std::string>{}(key_.rawValue); }
  friend bool operator==(const NavigationTarget& a, const NavigationTarget& b) { return a.key_ == b.key_; }

 private:
  NavigationTargetKey key_;
};

class NavigationAction {
 public:
  NavigationAction(std::shared_ptr<const NavigationTarget> navigationTarget, PageContainerId pageContainerId)
      : navigationTarget_(std::move(navigationTarget)), pageContainerId_(pageContainerId) {}
  const std::shared_ptr<const NavigationTarget>& navigationTarget() const { return navigationTarget_; }
  const PageContainerId& pageContainerId() const { return pageContainerId_; }
  const platform::Uuid& rawPageContainerId() const { return pageContainerId_.rawValue; }

 private:
  std::shared_ptr<const NavigationTarget> navigationTarget_;
  PageContainerId pageContainerId_;
};

using NavigationGraphId = Identifier<NavigationGraphKind, platform::Uuid>;
using NavigationPackId = Identifier<NavigationPackKind, platform::Uuid>;
using DynamicConfigurationId = Identifier<DynamicConfigurationKind, platform::Uuid>;

class NavigationGraph {
 public:
  /// A new random identifier when `id` is none.
  NavigationGraph(std::optional<platform::Uuid> id, PageContainerId rootPageContainerId,
                  std::vector<std::string> requirements, std::vector<std::string> capabilities,
                  std::vector<std::shared_ptr<const NavigationAction>> navigationActions);

  const NavigationGraphId& id() const { return id_; }
  const PageContainerId& rootPageContainerId() const { return rootPageContainerId_; }
  const platform::Uuid& rawRootPageContainerId() const { return rootPageContainerId_.rawValue; }
  const std::vector<std::string>& requirements() const { return requirements_; }
  const std::vector<std::string>& capabilities() const { return capabilities_; }
  const std::vector<std::shared_ptr<const NavigationAction>>& navigationActions() const { return navigationActions_; }

 private:
  NavigationGraphId id_;
  PageContainerId rootPageContainerId_;
  std::vector<std::string> requirements_;
  std::vector<std::string> capabilities_;
  std::vector<std::shared_ptr<const NavigationAction>> navigationActions_;
};

class NavigationPack {
 public:
  NavigationPack(std::optional<platform::Uuid> id,
                 std::map<std::string, std::shared_ptr<const NavigationGraph>> placementKeyToNavigationGraph);
  const NavigationPackId& id() const { return id_; }
  const std::map<std::string, std::shared_ptr<const NavigationGraph>>& placementKeyToNavigationGraph() const {
    return placementKeyToNavigationGraph_;
  }

 private:
  NavigationPackId id_;
  std::map<std::string, std::shared_ptr<const NavigationGraph>> placementKeyToNavigationGraph_;
};

using PageContainerList = std::vector<std::shared_ptr<const PageContainer>>;

class DynamicConfiguration {
 public:
  /// A new random identifier when `id` is none.
  DynamicConfiguration(std::optional<platform::Uuid> id, std::shared_ptr<const NavigationPack> navigationPack,
                       PageContainerList pageContainers, std::map<std::string, std::string> extraKeys);

  const DynamicConfigurationId& id() const { return id_; }
  const std::shared_ptr<const NavigationPack>& navigationPack() const { return navigationPack_; }
  const PageContainerList& pageContainers() const { return pageContainers_; }
  const std::map<std::string, std::string>& extraKeys() const { return extraKeys_; }

  /// The graph of a placement key (exact text), or none.
  std::shared_ptr<const NavigationGraph> navigationGraph(const std::string& placementKey) const;
  /// The root container of a placement's graph, or none.
  std::shared_ptr<const PageContainer> rootPageContainer(const std::string& placementKey) const;
  /// The one container with this identifier; none when no container, or more than one, has it.
  std::shared_ptr<const PageContainer> pageContainer(const PageContainerId& id) const;
  /// Every graph of the pack, once per placement key that it serves.
  std::vector<std::shared_ptr<const NavigationGraph>> allNavigationGraphs() const;

 private:
  DynamicConfigurationId id_;
  std::shared_ptr<const NavigationPack> navigationPack_;
  PageContainerList pageContainers_;
  std::map<std::string, std::string> extraKeys_;
};

}  // namespace orvik
