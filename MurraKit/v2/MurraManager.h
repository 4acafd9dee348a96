#pragma once
// The one object through which everything outside the library reaches it: the action executor
// (every fetch and every change), the state observers and readers (every entity and every list of
// ids), the remote file system, the image URL builder, a few advanced features, and the wipe of
// everything the library keeps on the device. The object graph builds one (`MurraManagerImpl`).
//
// Any thread. The getters never build anything and never fail.
#include <v2/models/LocalId.h>
#include <v2/models/MurraActivity.h>
#include <v2/models/MurraComment.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/MurraEntityId.h>
#include <v2/models/MurraPost.h>
#include <v2/models/MurraProfile.h>
#include <v2/models/MurraProject.h>
#include <v2/models/State.h>

#include <Platform/Core/StateFlow.h>

#include <memory>
#include <vector>

namespace murra::core {
class DevTool;
}
namespace murra::v2::action {
class ActionExecutor;
}
namespace murra::v2::network {
class MurraHttpClient;
}
namespace murra::v2::remote_file {
class RemoteFileSystem;
class RemoteFileUploader;
class RemoteImageUrlProvider;
}  // namespace murra::v2::remote_file

namespace murra::v2 {

using IdsState = models::State<std::vector<models::LocalId>>;

/// A live state: always has a current value, gives it to each new collector at once and then
/// every value that differs from the one before. Holding the object keeps its upstream alive.
template <class T>
class ObservableState {
 public:
  virtual ~ObservableState() = default;
  virtual platform::StateFlow<models::State<T>> observe() const = 0;
};

template <class T>
using ObservableStatePtr = std::shared_ptr<ObservableState<T>>;

class MurraManager {
 public:
  class AdvancedFeatures {
   public:
    virtual ~AdvancedFeatures() = default;
    virtual std::shared_ptr<core::DevTool> devTool() const = 0;
    virtual std::shared_ptr<network::MurraHttpClient> httpClient() const = 0;
    virtual std::shared_ptr<remote_file::RemoteFileUploader> remoteFileUploader() const = 0;
  };

  /// Live states per entity and per collection; a kind cached by the manager gives every caller
  /// of one key the same object.
  class StateObservers {
   public:
    virtual ~StateObservers() = default;
    virtual ObservableStatePtr<models::MurraActivity> activity(const models::LocalId& id) = 0;
    virtual ObservableStatePtr<std::vector<models::LocalId>> collection(const models::MurraEntityCollection& c) = 0;
    virtual ObservableStatePtr<models::MurraComment> comment(const models::LocalId& id) = 0;
    virtual ObservableStatePtr<models::MurraPost> post(const models::MurraEntityId& id) = 0;
    virtual ObservableStatePtr<models::MurraProfile> profile(const models::MurraEntityId& id) = 0;
    virtual ObservableStatePtr<models::MurraProject> project(const models::LocalId& id) = 0;
  };

  /// The same states computed once, on the caller's thread (blocking it for the query). A
  /// repository error reaches the caller; an id stored nowhere reads as the absent entity.
  class StateReaders {
   public:
    virtual ~StateReaders() = default;
    virtual models::State<models::MurraActivity> activity(const models::LocalId& id) = 0;
    virtual IdsState collection(const models::MurraEntityCollection& c) = 0;
    virtual models::State<models::MurraComment> comment(const models::LocalId& id) = 0;
    virtual models::State<models::MurraPost> post(const models::MurraEntityId& id) = 0;
    virtual models::State<models::MurraProfile> profile(const models::MurraEntityId& id) = 0;
    virtual models::State<models::MurraProject> project(const models::LocalId& id) = 0;
  };

  virtual ~MurraManager() = default;
  virtual std::shared_ptr<action::ActionExecutor> actionExecutor() const = 0;
  virtual std::shared_ptr<AdvancedFeatures> advancedFeatures() const = 0;
  virtual std::shared_ptr<remote_file::RemoteFileSystem> remoteFileSystem() const = 0;
  virtual std::shared_ptr<remote_file::RemoteImageUrlProvider> remoteImageUrlProvider() const = 0;
  virtual std::shared_ptr<StateObservers> stateObservers() const = 0;
  virtual std::shared_ptr<StateReaders> stateReaders() const = 0;
  /// Wipes every local store, synchronously on the caller's thread. A store that fails stops the
  /// wipe there and its error reaches the caller.
  virtual void deleteAllLocalData() = 0;
};

}  // namespace murra::v2
