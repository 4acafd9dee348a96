#pragma once
// The exported facade of the manager: `MurraKitMurraManagerWrapper` wraps the manager and builds,
// once, the six wrappers the app uses from then on (the action executor's, the remote file
// system's, the image URL builder's, the advanced features', the state observers' and the state
// readers'). Observers hand out streams (`MurraKitCStateFlow`) whose values are the exported
// classes; readers answer the current state synchronously on the calling thread (blocking it for
// the query), as does the wipe.
//
// Any thread; observation blocks are called on the main run loop (see MurraKitFlows.h).
#include <MurraKitExport.h>
#include <v2/ios/MurraKitActionExecutor.h>
#include <v2/ios/MurraKitActionStatus.h>
#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitCoreServices.h>
#include <v2/ios/MurraKitEntities.h>
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitFlows.h>
#include <v2/ios/MurraKitHttpClientWrapper.h>
#include <v2/ios/MurraKitModelValues.h>
#include <v2/ios/MurraKitRemoteFileWrappers.h>

#include <memory>
#include <string>
#include <vector>

#include <v2/MurraManager.h>

/// A collection's state in exported form: its ids and its sync status.
class MURRAKIT_EXPORT MurraKitMurraManagerWrapperStateLocalIdArray {
 public:
  MurraKitMurraManagerWrapperStateLocalIdArray(std::vector<MurraLocalId> ids, MurraKitStateStatus status);
  const std::vector<MurraLocalId>& ids() const { return ids_; }
  MurraKitStateStatus status() const { return status_; }
  bool isEqual(const MurraKitMurraManagerWrapperStateLocalIdArray& other) const;
  bool operator==(const MurraKitMurraManagerWrapperStateLocalIdArray& other) const { return isEqual(other); }
  std::string description() const;

 private:
  std::vector<MurraLocalId> ids_;
  MurraKitStateStatus status_;
};

/// The pending actions in exported form.
class MURRAKIT_EXPORT MurraKitMurraActionArray {
 public:
  explicit MurraKitMurraActionArray(std::vector<std::shared_ptr<const MurraKitAction>> values);
  const std::vector<std::shared_ptr<const MurraKitAction>>& values() const { return values_; }
  /// Element by element, by the actions' equality.
  bool isEqual(const MurraKitMurraActionArray& other) const;
  bool operator==(const MurraKitMurraActionArray& other) const { return isEqual(other); }

 private:
  std::vector<std::shared_ptr<const MurraKitAction>> values_;
};

using MurraKitActivityState = MurraKitState<MurraKitMurraActivity>;
using MurraKitCommentState = MurraKitState<MurraKitMurraComment>;
using MurraKitPostState = MurraKitState<MurraKitMurraPost>;
using MurraKitProfileState = MurraKitState<MurraKitMurraProfile>;
using MurraKitProjectState = MurraKitState<MurraKitMurraProject>;
using MurraKitStateLocalIdArray = MurraKitMurraManagerWrapperStateLocalIdArray;

class MURRAKIT_EXPORT MurraKitStateObserversWrapper {
 public:
  explicit MurraKitStateObserversWrapper(std::shared_ptr<murra::v2::MurraManager::StateObservers> observers);
  std::shared_ptr<MurraKitCStateFlow<MurraKitActivityState>> activityActivityId(const MurraLocalId& activityId);
  std::shared_ptr<MurraKitCStateFlow<MurraKitCommentState>> commentCommentId(const MurraLocalId& commentId);
  /// By local or remote id.
  std::shared_ptr<MurraKitCStateFlow<MurraKitPostState>> postPostId(const MurraKitMurraEntityId& postId);
  std::shared_ptr<MurraKitCStateFlow<MurraKitProfileState>> profileProfileId(const MurraKitMurraEntityId& profileId);
  std::shared_ptr<MurraKitCStateFlow<MurraKitProjectState>> projectProjectId(const MurraLocalId& projectId);
  std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>> idsCollection(
      const MurraKitMurraEntityCollection& collection);

 private:
  std::shared_ptr<murra::v2::MurraManager::StateObservers> observers_;
};

class MURRAKIT_EXPORT MurraKitStateReadersWrapper {
 public:
  explicit MurraKitStateReadersWrapper(std::shared_ptr<murra::v2::MurraManager::StateReaders> readers);
  MurraKitActivityState activityActivityId(const MurraLocalId& activityId);
  MurraKitCommentState commentCommentId(const MurraLocalId& commentId);
  MurraKitPostState postPostId(const MurraKitMurraEntityId& postId);
  MurraKitProfileState profileProfileId(const MurraKitMurraEntityId& profileId);
  MurraKitProjectState projectProjectId(const MurraLocalId& projectId);
  MurraKitStateLocalIdArray idsCollection(const MurraKitMurraEntityCollection& collection);

 private:
  std::shared_ptr<murra::v2::MurraManager::StateReaders> readers_;
};

class MURRAKIT_EXPORT MurraKitActionExecutorWrapper {
 public:
  explicit MurraKitActionExecutorWrapper(std::shared_ptr<MurraKitActionExecutor> executor);
  /// Hands the action over and returns at once.
  void executeAction(const MurraKitAction& action);
  /// The action's status (Idle for one never executed).
  std::shared_ptr<MurraKitCStateFlow<std::shared_ptr<const MurraActionStatus>>> statusForAction(
      const MurraKitAction& action);
  std::shared_ptr<MurraKitCStateFlow<MurraKitMurraActionArray>> pendingActions();

 private:
  std::shared_ptr<MurraKitActionExecutor> executor_;
};

class MURRAKIT_EXPORT MurraKitAdvancedFeaturesWrapper {
 public:
  explicit MurraKitAdvancedFeaturesWrapper(std::shared_ptr<murra::v2::MurraManager::AdvancedFeatures> features);
  const std::shared_ptr<MurraKitDevToolWrapper>& devTool() const { return devTool_; }
  const std::shared_ptr<MurraKitHttpClientWrapper>& httpClient() const { return httpClient_; }
  const std::shared_ptr<MurraKitMemoryManager>& memoryManager() const { return memoryManager_; }
  const std::shared_ptr<MurraKitRemoteFileUploaderWrapper>& remoteFileUploader() const { return uploader_; }

 private:
  std::shared_ptr<MurraKitDevToolWrapper> devTool_;
  std::shared_ptr<MurraKitHttpClientWrapper> httpClient_;
  std::shared_ptr<MurraKitRemoteFileUploaderWrapper> uploader_;
  std::shared_ptr<MurraKitMemoryManager> memoryManager_;
};

class MURRAKIT_EXPORT MurraKitMurraManagerWrapper {
 public:
  /// Throws std::invalid_argument without a manager.
  explicit MurraKitMurraManagerWrapper(std::shared_ptr<murra::v2::MurraManager> manager);
  ~MurraKitMurraManagerWrapper();

  const std::shared_ptr<MurraKitActionExecutorWrapper>& actionExecutor() const { return actionExecutor_; }
  const std::shared_ptr<MurraKitAdvancedFeaturesWrapper>& advancedFeatures() const { return advancedFeatures_; }
  const std::shared_ptr<MurraKitRemoteFileSystemWrapper>& remoteFileSystem() const { return remoteFileSystem_; }
  const std::shared_ptr<MurraKitRemoteImageUrlProviderWrapper>& remoteImageUrlProvider() const {
    return remoteImageUrlProvider_;
  }
  const std::shared_ptr<MurraKitStateObserversWrapper>& stateObservers() const { return stateObservers_; }
  const std::shared_ptr<MurraKitStateReadersWrapper>& stateReaders() const { return stateReaders_; }
  /// Wipes every local store, on the calling thread.
  void deleteAllLocalData();

 private:
  std::shared_ptr<murra::v2::MurraManager> manager_;
  std::shared_ptr<MurraKitActionExecutorWrapper> actionExecutor_;
  std::shared_ptr<MurraKitRemoteFileSystemWrapper> remoteFileSystem_;
  std::shared_ptr<MurraKitRemoteImageUrlProviderWrapper> remoteImageUrlProvider_;
  std::shared_ptr<MurraKitAdvancedFeaturesWrapper> advancedFeatures_;
  std::shared_ptr<MurraKitStateObserversWrapper> stateObservers_;
  std::shared_ptr<MurraKitStateReadersWrapper> stateReaders_;
};
