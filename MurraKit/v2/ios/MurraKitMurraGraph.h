#pragma once
// The exported object graph: the companion creates the graph from the app's configuration; the
// graph builds and hands out the manager, which the app wraps in `MurraKitMurraManagerWrapper`.
//
// Called by the app on its main thread, in this order: install the dispatchers, build the
// configuration, `createMurraConfig`, `getMurraManagerOrThrowAndReturnError` (again later after a
// failure: it builds only what is still unbuilt).
#include <MurraKitExport.h>
#include <v2/ios/MurraKitMurraConfig.h>

#include <exception>
#include <memory>

namespace murra::v2 {
class MurraGraph;
class MurraManager;
}  // namespace murra::v2

class MurraKitMurraGraphCompanion;

class MURRAKIT_EXPORT MurraKitMurraGraph {
 public:
  /// The calling thread's companion.
  static MurraKitMurraGraphCompanion& companion();

  explicit MurraKitMurraGraph(std::shared_ptr<murra::v2::MurraGraph> graph);
  ~MurraKitMurraGraph();

  /// The manager; or none, with a MurraKitGetMurraManagerException stored in `error` when given.
  std::shared_ptr<murra::v2::MurraManager> getMurraManagerOrThrowAndReturnError(std::exception_ptr* error);
  /// The manager, for a caller that obtained it once through the form above.
  std::shared_ptr<murra::v2::MurraManager> getMurraManager();

  /// At the app's quit, on its main thread: stops the library's own work (actions, performance
  /// reports, downloads), cancelled and joined, so none runs on after it returns. The stores stay
  /// readable; a second call does nothing.
  void shutdown();

  const std::shared_ptr<murra::v2::MurraGraph>& graph() const { return graph_; }

 private:
  std::shared_ptr<murra::v2::MurraGraph> graph_;
};

class MURRAKIT_EXPORT MurraKitMurraGraphCompanion {
 public:
  /// The calling thread's companion (both getters answer the same object).
  static MurraKitMurraGraphCompanion& shared();
  static MurraKitMurraGraphCompanion& companion() { return shared(); }

  /// A graph over the configuration and the library's database file: a new, independent one for
  /// another storage root; for a root whose graph still lives, that graph (two would replay the
  /// stored actions twice).
  std::shared_ptr<MurraKitMurraGraph> createMurraConfig(const MurraKitMurraConfig& config);
};
