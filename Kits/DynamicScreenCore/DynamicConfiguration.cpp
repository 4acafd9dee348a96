/*
 * Builds the immutable configuration objects and answers lookups on them. A placement key leads
 * through the pack to a graph, whose root identifier then leads to a container in the list. A miss
 * at any stage comes back as a null pointer, not an exception.
 */
#include "DynamicScreenCore/DynamicConfiguration.h"

namespace orvik {

NavigationGraph::NavigationGraph(std::optional<platform::Uuid> id, PageContainerId rootPageContainerId,
                                 std::vector<std::string> requirements, std::vector<std::string> capabilities,
                                 std::vector<std::shared_ptr<const NavigationAction>> navigationActions)
    : id_(id.value_or(platform::Uuid::random())),
      rootPageContainerId_(rootPageContainerId),
      requirements_(std::move(requirements)),
      capabilities_(std::move(capabilities)),
      navigationActions_(std::move(navigationActions)) {}

NavigationPack::NavigationPack(
    std::optional<platform::Uuid> id,
    std::map<std::string, std::shared_ptr<const NavigationGraph>> placementKeyToNavigationGraph)
    : id_(id.value_or(platform::Uuid::random())),
      placementKeyToNavigationGraph_(std::move(placementKeyToNavigationGraph)) {}

DynamicConfiguration::DynamicConfiguration(std::optional<platform::Uuid> id,
                                           std::shared_ptr<const NavigationPack> navigationPack,
                                           PageContainerList pageContainers,
                                           std::map<std::string, std::string> extraKeys)
    : id_(id.value_or(platform::Uuid::random())),
      navigationPack_(navigationPack
                          ? std::move(navigationPack)
                          : std::make_shared<const NavigationPack>(
                                std::nullopt, std::map<std::string, std::shared_ptr<const NavigationGraph>>{})),
      pageContainers_(std::move(pageContainers)),
      extraKeys_(std::move(extraKeys)) {}

std::shared_ptr<const NavigationGraph> DynamicConfiguration::navigationGraph(const std::string& placementKey) const {
  const auto& map = navigationPack_->placementKeyToNavigationGraph();
  const auto it = map.find(placementKey);
  return it == map.end() ? nullptr : it->second;
}

// None has two causes: no graph serves the placement, or pageContainer does not find exactly one
// container for the root identifier.
std::shared_ptr<const PageContainer> DynamicConfiguration::rootPageContainer(const std::string& placementKey) const {
  const auto graph = navigationGraph(placementKey);
  return graph ? pageContainer(graph->rootPageContainerId()) : nullptr;
}

std::shared_ptr<const PageContainer> DynamicConfiguration::pageContainer(const PageContainerId& id) const {
  std::shared_ptr<const PageContainer> found;
  // Runs through the whole list instead of stopping at the first match, as only that reveals a
  // duplicate. With identifiers A, B, A, a search for B gives the second container and a search
  // for A gives none.
  for (const auto& container : pageContainers_) {
    if (container->id() != id) continue;
    // Two containers under one identifier: neither is found.
    if (found) return nullptr;
    found = container;
  }
  return found;
}

// Follows the map's key order; a graph that serves two placements appears twice.
std::vector<std::shared_ptr<const NavigationGraph>> DynamicConfiguration::allNavigationGraphs() const {
  std::vector<std::shared_ptr<const NavigationGraph>> out;
  for (const auto& [key, graph] : navigationPack_->placementKeyToNavigationGraph()) out.push_back(graph);
  return out;
}

}  // namespace orvik
