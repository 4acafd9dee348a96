/*
 * Passes the app's calls on to the library's graph, changing only types and errors on the way. The
 * companion turns a configuration into a graph, and the graph then answers the manager, which is
 * passed on unwrapped.
 */
#include <v2/ios/MurraKitMurraGraph.h>

#include <v2/MurraGraph.h>
#include <v2/ios/MurraKitCoreServices.h>

#include <stdexcept>

MurraKitMurraGraphCompanion& MurraKitMurraGraph::companion() { return MurraKitMurraGraphCompanion::shared(); }

MurraKitMurraGraph::MurraKitMurraGraph(std::shared_ptr<murra::v2::MurraGraph> graph) : graph_(std::move(graph)) {
  if (!graph_) throw std::invalid_argument("MurraKitMurraGraph needs a graph");
}

MurraKitMurraGraph::~MurraKitMurraGraph() = default;

std::shared_ptr<murra::v2::MurraManager> MurraKitMurraGraph::getMurraManagerOrThrowAndReturnError(
    std::exception_ptr* error) {
  // Only `GetMurraManagerException` becomes a null result; another exception still reaches the
  // caller. With a null `error`, the null result is the only sign of failure.
  try {
    return graph_->getMurraManagerOrThrow();
  } catch (const murra::v2::GetMurraManagerException& e) {
    if (error) *error = std::make_exception_ptr(MurraKitGetMurraManagerException(e.what(), e.cause()));
    return nullptr;
  }
}

std::shared_ptr<murra::v2::MurraManager> MurraKitMurraGraph::getMurraManager() { return graph_->getMurraManager(); }

void MurraKitMurraGraph::shutdown() { graph_->shutdown(); }

MurraKitMurraGraphCompanion& MurraKitMurraGraphCompanion::shared() {
  thread_local MurraKitMurraGraphCompanion companion;
  return companion;
}

std::shared_ptr<MurraKitMurraGraph> MurraKitMurraGraphCompanion::createMurraConfig(const MurraKitMurraConfig& config) {
  // Each call makes a new wrapper, even around a library graph that still lives, so compare
  // `graph()` to tell graphs apart.
  return std::make_shared<MurraKitMurraGraph>(murra::v2::MurraGraph::Companion::current().create(
      config.config(), std::make_shared<murra::v2::DriverFactory>()));
}
