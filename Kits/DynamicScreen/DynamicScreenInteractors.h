#pragma once
// The small pieces a screen's presenter is assembled from: configuration access, destination,
// page-container lookup, initial orientation, the navigation context, the operation chain, and
// the observer token `ClosureHolder`. The wireframe builds them for a screen opened by the host,
// the presenter's navigation for a screen pushed by a navigation target.
//
// Main run loop, like the presenter that owns them.
#include <DynamicScreen/DynamicScreenEvent.h>
#include <DynamicScreen/OperationChainContext.h>

#include <DynamicScreenCore/DynamicConfiguration.h>
#include <DynamicScreenCore/PageContainer.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvik {

class AppManifestProvider;
class DynamicConfigurationSynchronizer;

namespace presenter {
/// One closure, handed out as an observation token; whoever calls it holds it weakly, so the
/// observation ends when the token goes. (The configuration kit has a holder of its own.)
template <typename Closure>
class ClosureHolder {
 public:
  explicit ClosureHolder(Closure closure) : closure(std::move(closure)) {}
  Closure closure;
};
}  // namespace presenter
using ObservationToken = std::shared_ptr<void>;

class DynamicConfigurationProvider {
 public:
  virtual ~DynamicConfigurationProvider() = default;
  virtual const std::shared_ptr<DynamicConfigurationSynchronizer>& configurationSynchronizer() const = 0;
  virtual const std::optional<DynamicConfiguration>& configuration() const = 0;
  virtual void setConfiguration(std::optional<DynamicConfiguration> configuration) = 0;
  /// The held configuration, else the synchroniser's (then held). Errors pass on unchanged.
  virtual platform::Task<DynamicConfiguration> fetchConfiguration() = 0;
};

class DynamicConfigurationProviderInteractor final
    : public DynamicConfigurationProvider,
      public std::enable_shared_from_this<DynamicConfigurationProviderInteractor> {
 public:
  DynamicConfigurationProviderInteractor(std::shared_ptr<DynamicConfigurationSynchronizer> synchronizer,
                                         std::optional<DynamicConfiguration> configuration = std::nullopt);
  const std::shared_ptr<DynamicConfigurationSynchronizer>& configurationSynchronizer() const override {
    return synchronizer_;
  }
  const std::optional<DynamicConfiguration>& configuration() const override { return configuration_; }
  void setConfiguration(std::optional<DynamicConfiguration> configuration) override {
    configuration_ = std::move(configuration);
  }
  platform::Task<DynamicConfiguration> fetchConfiguration() override;

 private:
  std::shared_ptr<DynamicConfigurationSynchronizer> synchronizer_;
  std::optional<DynamicConfiguration> configuration_;
};

class DynamicScreenDestinationProvider {
 public:
  virtual ~DynamicScreenDestinationProvider() = default;
  virtual const DynamicScreenDestination& destination() const = 0;
};

class DynamicScreenDestinationProviderInteractor final : public DynamicScreenDestinationProvider {
 public:
  explicit DynamicScreenDestinationProviderInteractor(DynamicScreenDestination destination)
      : destination_(std::move(destination)) {}
  const DynamicScreenDestination& destination() const override { return destination_; }

 private:
  DynamicScreenDestination destination_;
};

class DynamicScreenPageContainerExtractor {
 public:
  virtual ~DynamicScreenPageContainerExtractor() = default;
  /// The root container of the placement's graph; throws DynamicScreenError (missingPageContainer).
  virtual std::shared_ptr<const PageContainer> extractPageContainer(
      const std::string& placementKey, const DynamicConfiguration& configuration) const = 0;
  /// The one container with this id; throws DynamicScreenError (missingPageContainer).
  virtual std::shared_ptr<const PageContainer> extractPageContainer(
      const PageContainerId& id, const DynamicConfiguration& configuration) const = 0;
};

class DynamicScreenPageContainerExtractorInteractor final : public DynamicScreenPageContainerExtractor {
 public:
  std::shared_ptr<const PageContainer> extractPageContainer(const std::string& placementKey,
                                                            const DynamicConfiguration& configuration) const override;
  std::shared_ptr<const PageContainer> extractPageContainer(const PageContainerId& id,
                                                            const DynamicConfiguration& configuration) const override;
};

class InitialOrientationProvider {
 public:
  virtual ~InitialOrientationProvider() = default;
  virtual Orientation initialOrientation(const std::string& placementKey) const = 0;
};

class InitialOrientationProviderInteractor final : public InitialOrientationProvider {
 public:
  explicit InitialOrientationProviderInteractor(std::shared_ptr<const AppManifestProvider> appManifestProvider)
      : appManifestProvider_(std::move(appManifestProvider)) {}
  /// From the placement's requirements; a placement the manifest does not know is logged and
  /// may take both orientations.
  Orientation initialOrientation(const std::string& placementKey) const override;

 private:
  std::shared_ptr<const AppManifestProvider> appManifestProvider_;
};

/// Where a screen stands in its navigation flow. One per screen; the presenter, its interactors
/// and its view controller share it.
class NavigationContextProvider {
 public:
  NavigationContextProvider(platform::Uuid navigationFlowId, std::string placementKey,
                            platform::Uuid placementRequestId, bool allowDismiss)
      : navigationFlowId(navigationFlowId),
        placementKey(std::move(placementKey)),
        placementRequestId(placementRequestId),
        allowDismiss(allowDismiss) {}

  platform::Uuid navigationFlowId;
  std::string placementKey;
  platform::Uuid placementRequestId;
  bool allowDismiss;
  std::optional<DynamicConfiguration> currentConfiguration;
  std::shared_ptr<const PageContainer> pageContainer;
  std::optional<std::chrono::system_clock::time_point> placementRequestStartDate;
  std::optional<std::chrono::system_clock::time_point> navigationStartDate;
};

class OperationChainContextProviderError : public std::runtime_error {
 public:
  enum class Case { noCurrentContext };
  OperationChainContextProviderError() : std::runtime_error("no operation chain in progress") {}
  Case errorCase() const { return Case::noCurrentContext; }
};

/// The operation chain in progress; one object serves a whole navigation flow.
class OperationChainContextProvider {
 public:
  virtual ~OperationChainContextProvider() = default;
  virtual const std::optional<OperationChainContext>& context() const = 0;
  virtual void setContext(std::optional<OperationChainContext> context) = 0;
  /// Adds one to the chain's index; throws OperationChainContextProviderError without a chain.
  virtual void incrementOperationChainIndex() = 0;
};

class OperationChainContextProviderInteractor final : public OperationChainContextProvider {
 public:
  const std::optional<OperationChainContext>& context() const override { return context_; }
  void setContext(std::optional<OperationChainContext> context) override { context_ = std::move(context); }
  void incrementOperationChainIndex() override;

 private:
  std::optional<OperationChainContext> context_;
};

}  // namespace orvik
