/*
 * Wires the library's services, stores, queues and manager into one graph per storage root,
 * building each part only when something asks for it. Components pairs a Lazy cell with an
 * accessor for each part; accessors call one another, so a request for the manager walks down its
 * dependencies and builds the missing ones first. A cell keeps its lock while it builds, so the
 * calls between accessors must never form a cycle. Companion::create finds the living graph of a
 * root or makes an empty one, and shutdown closes the cells whose parts run work of their own,
 * then stops those parts.
 */
#include <v2/MurraGraph.h>
#include <Platform/Storage/Container.h>

#include <core/DevTool.h>
#include <core/Dispatchers.h>
#include <core/MurraLog.h>
#include <core/SmallServices.h>
#include <database/MurraDatabase.h>
#include <database/MurraDriver.h>
#include <v2/DomainStatesImpl.h>
#include <v2/MurraManagerImpl.h>
#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionJobFactoryImpl.h>
#include <v2/action/ActionPerformanceSender.h>
#include <v2/action/ActionPerformanceTracker.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/activity/ActivitiesApi.h>
#include <v2/activity/ActivitiesRepositoryImplDatabase.h>
#include <v2/comment/CommentApi.h>
#include <v2/comment/CommentRepositoryImplDatabase.h>
#include <v2/comment/RemoteCommentWriter.h>
#include <v2/config/ServiceBaseUrls.h>
#include <v2/feedback/FeedbackApi.h>
#include <v2/network/MurraHttpClientImpl.h>
#include <v2/performance_tracking/PerformanceTrackingApi.h>
#include <v2/post/PostApi.h>
#include <v2/post/PostRepositoryImplDatabase.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/ProfileApi.h>
#include <v2/profile/ProfileRepositoryImplDatabase.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/project/PatchGenerators.h>
#include <v2/project/ProjectApi.h>
#include <v2/project/ProjectRepositoryImpDatabase.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/IndexRepositoryPathFixer.h>
#include <v2/remote_file/RemoteFileApi.h>
#include <v2/remote_file/RemoteFileMapper.h>
#include <v2/remote_file/RemoteFileSystemImpl.h>
#include <v2/remote_file/RemoteFileUploader.h>
#include <v2/remote_file/RemoteImageUrlProvider.h>
#include <v2/report/ReportApi.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <map>
#include <mutex>

namespace murra::v2 {
namespace {

using Env = config::MurraConfig::App::Environment;

/// One component: built on first read under its own lock; a failed build stores nothing. Once
/// closed it builds nothing more (a read that would build throws).
template <class T>
class Lazy {
 public:
  // The builder may return a pointer to a derived class, which converts to the cell's type. It may
  // read other cells but must never come back to this one, because std::mutex is not recursive.
  template <class F>
  std::shared_ptr<T> get(F&& build) {
    // Held through the whole build: a second thread asking at the same time waits here, then finds
    // the value and skips its own builder. As dependencies run in one direction, two threads
    // building different parts take the nested locks in a compatible order.
    std::lock_guard lock(mutex_);
    if (!value_) {
      // Checked only when there is no value, so a component built before close() can still be read
      // afterwards; only a new build is refused.
      if (closed_) throw std::logic_error("The community library is shut down");
      // If the builder throws, the assignment never happens and the lock is released on the way
      // out. The cell stays empty, so the next get() runs a builder again.
      value_ = build();
    }
    return value_;
  }

  /// The component if it was built, and no building from now on.
  std::shared_ptr<T> close() {
    // Waits for a build in progress on another thread, so the caller gets either the finished
    // component or null, and null means that none will appear later.
    std::lock_guard lock(mutex_);
    closed_ = true;
    return value_;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<T> value_;
  // Guarded by mutex_, like value_. It goes from false to true once and is never reset.
  bool closed_ = false;
};

/// The performance tracker's sender over the performance-tracking client: outcomes are only
/// logged.
class TrackingSender final : public action::ActionPerformanceSender {
 public:
  explicit TrackingSender(std::shared_ptr<performance_tracking::PerformanceTrackingApi> api) : api_(std::move(api)) {}
  // The strings come by value, so they live in the coroutine's frame; references could dangle if
  // the caller's strings ended while the send is suspended.
  platform::Task<void> sendDataPoint(models::LocalId attemptId, std::string eventType, std::string details) override {
    auto answer = co_await api_->sendDataPoint(std::move(attemptId), std::move(eventType), std::move(details));
    // get_if gives null when the answer holds no network error, so a delivered data point leaves
    // no trace here. A failed one ends as a debug line and is neither retried here nor returned to
    // the tracker.
    if (const auto* error = std::get_if<network::Error>(&answer)) {
      actionLog().debug("[MurraGraph] performance data point not sent: {}", network::toString(*error));
    }
  }

 private:
  std::shared_ptr<performance_tracking::PerformanceTrackingApi> api_;
};

/// The living graph of each storage root. Two graphs on one root would run two action executors
/// over one action store: each replays every stored action, so a stored comment or like would be
/// sent twice (a duplicate on the service), and two download queues would write the same files.
/// A second `create` for a root whose graph still lives therefore answers that graph.
struct LiveGraphs {
  std::mutex mutex;
  // Weak pointers, so the map never keeps a graph alive: a graph goes when its last outside owner
  // lets go, and its entry then merely reads as expired. Access needs the mutex above.
  std::map<std::string, std::weak_ptr<MurraGraph>> byRoot;
};
// A function-local static is made once, thread-safely, on first use and is shared by the whole
// process. The Companion, by contrast, exists once per thread, so the rule of one graph per root
// has to be kept here.
LiveGraphs& liveGraphs() {
  static LiveGraphs live;
  return live;
}

}  // namespace

// --- driver factory ---

DriverFactory::DriverFactory(std::optional<std::filesystem::path> file)
    : file_(file ? std::move(*file) : database::MurraDatabase::defaultFile()) {}

std::shared_ptr<database::MurraDriver> DriverFactory::createDriver() const {
  // The folder has to exist before the driver gets a file inside it. Each call returns a new
  // driver; within a graph, the database cell limits this to one successful build.
  platform::createPrivateFolder(file_.parent_path());
  return std::make_shared<database::MurraDriver>(file_);
}

// --- components, in the order the graph declares them ---

struct MurraGraph::Components {
  Components(const config::MurraConfig& c, std::shared_ptr<DriverFactory> f) : config(c), driverFactory(std::move(f)) {}

  // A reference to the graph's own config_, not a copy. MurraGraph declares config_ before
  // components_, so it is constructed first and destroyed last; swapping those members would leave
  // this reference dangling during construction or destruction.
  const config::MurraConfig& config;
  const std::shared_ptr<DriverFactory> driverFactory;

  // Cells are destroyed in reverse order of declaration, from managerCell up to this one.
  // Destroying a cell only drops its reference; a component also held by another one, or by the
  // app, lives until the last holder releases it.
  Lazy<config::ServiceBaseUrls> serviceUrlsCell;
  Lazy<core::UuidManager> uuidManagerCell;
  Lazy<core::DevTool> devToolCell;
  Lazy<database::MurraDatabase> databaseCell;
  Lazy<remote_file::IndexRepository> indexRepositoryCell;
  Lazy<network::MurraHttpClient> httpClientCell;
  Lazy<activities::ActivitiesApi> activitiesApiCell;
  Lazy<activities::ActivitiesRepository> activitiesRepositoryCell;
  Lazy<remote_file::RemoteFileApiImpl> remoteFileApiCell;
  Lazy<comment::CommentApi> commentApiCell;
  Lazy<comment::CommentRepository> commentRepositoryCell;
  Lazy<feedback::FeedbackApi> feedbackApiCell;
  Lazy<performance_tracking::PerformanceTrackingApi> performanceApiCell;
  Lazy<action::ActionPerformanceTracker> performanceTrackerCell;
  Lazy<post::PostApi> postApiCell;
  Lazy<post::PostRepository> postRepositoryCell;
  Lazy<profile::ProfileApi> profileApiCell;
  Lazy<profile::ProfileRepository> profileRepositoryCell;
  Lazy<project::ProjectApi> projectApiCell;
  Lazy<project::ProjectRepository> projectRepositoryCell;
  Lazy<report::ReportApi> reportApiCell;
  Lazy<action::ActionRepository> actionRepositoryCell;
  Lazy<remote_file::RemoteFileUploader> uploaderCell;
  Lazy<profile::RemoteProfileWriter> profileWriterCell;
  Lazy<comment::RemoteCommentWriter> commentWriterCell;
  Lazy<post::RemotePostWriter> postWriterCell;
  Lazy<project::CreatePatchGenerator> createPatchGeneratorCell;
  Lazy<action::ActionJobFactory> jobFactoryCell;
  // Held by its concrete type, like the performance tracker and the remote file system: shutdown()
  // calls shutdown() on what these three cells return.
  Lazy<action::ActionExecutorImpl> executorCell;
  Lazy<remote_file::RemoteFileSystemImpl> fileSystemCell;
  Lazy<remote_file::RemoteFileMapper> mapperCell;
  Lazy<remote_file::RemoteImageUrlProvider> imageUrlCell;
  Lazy<ProfileStates> profileStatesCell;
  Lazy<ProjectStates> projectStatesCell;
  Lazy<MurraManager::AdvancedFeatures> advancedFeaturesCell;
  Lazy<MurraManager> managerCell;

  std::shared_ptr<core::DispatcherProvider> dispatchers() const { return core::MurraDispatchers::shared().provider(); }
  Env environment() const { return config.app.environment; }
  /// The provider's five answers, asked once for the graph: every client and the HTTP client's
  /// token check read the same ones.
  const config::ServiceBaseUrls& urls() {
    // The reference stays valid for the life of Components, since a cell never replaces or clears
    // a value once stored. A missing provider throws and stores nothing, so each later read throws
    // again.
    return *serviceUrlsCell.get([&] {
      if (!config.network.urlProvider) throw std::invalid_argument("MurraConfig.network has no URL provider");
      return std::make_shared<config::ServiceBaseUrls>(
          config::ServiceBaseUrls::ask(*config.network.urlProvider, environment()));
    });
  }
  std::string fileServiceBaseUrl() { return config::fileServiceBaseUrl(environment(), urls()); }
  std::shared_ptr<core::RepositoryDevTool> repositoryTool() { return devTool()->repositoryTool(); }

  /// In DEBUG builds a client's unexpected failure reaches the job that made the request.
  template <class A>
  std::shared_ptr<A> withDebugListener(std::shared_ptr<A> client) const {
    // Other build types return the client with its listener untouched. The client comes back under
    // its own type, so the call can wrap a make_shared directly inside a builder.
    if (config.app.buildType == config::MurraConfig::App::BuildType::DEBUG) {
      client->setExceptionListener(network::ExceptionListener::RETHROW());
    }
    return client;
  }

  std::shared_ptr<core::UuidManager> uuidManager() {
    return uuidManagerCell.get([] { return std::make_shared<core::UuidManagerImpl>(); });
  }
  // One instance serves the whole graph: its network tool goes to the HTTP client, its repository
  // tool to the database repositories, and the tool itself to the advanced features. A second
  // instance would cut the advanced features off from the tools the other parts use.
  std::shared_ptr<core::DevTool> devTool() {
    return devToolCell.get([] { return std::make_shared<core::DevToolImpl>(); });
  }
  // The repositories must all get this one instance, so new ones should call database() and not
  // create a driver themselves.
  std::shared_ptr<database::MurraDatabase> database() {
    return databaseCell.get([&] { return database::MurraDatabase::newInstance(driverFactory->createDriver()); });
  }
  // Callers get the outer path fixer, never the database repository inside it. Taking the inner
  // one directly would bypass the fixer, which is the part that knows the storage root.
  std::shared_ptr<remote_file::IndexRepository> indexRepository() {
    return indexRepositoryCell.get([&]() -> std::shared_ptr<remote_file::IndexRepository> {
      // The path fixer only wraps: it holds a tool that must never be asked; the database
      // repository is conditioned by the dev tool's.
      return std::make_shared<remote_file::IndexRepositoryPathFixer>(
          core::createNoopRepositoryDevTool(), std::filesystem::path(config.storage.rootDirPath),
          std::make_shared<remote_file::IndexRepositoryImplDatabase>(repositoryTool(), database(),
                                                                     dispatchers()->io()));
    });
  }
  std::shared_ptr<network::MurraHttpClient> httpClient() {
    return httpClientCell.get([&]() -> std::shared_ptr<network::MurraHttpClient> {
      network::MurraHttpClientOptions options;
      // Uses the same fileServiceBaseUrl() that remoteFileApi() sends its requests to. Both should
      // keep taking it from there, so that the list and the client agree on the address.
      options.authorizedBaseUrls = config::authorizedBaseUrls(urls(), fileServiceBaseUrl());
      return std::make_shared<network::MurraHttpClientImpl>(config.app, devTool()->networkTool(),
                                                            config.network.logLevel, config.network.tokenProvider,
                                                            std::move(options));
    });
  }
  std::shared_ptr<activities::ActivitiesApi> activitiesApi() {
    return activitiesApiCell.get(
        [&] { return std::make_shared<activities::ActivitiesApiImpl>(urls().social, httpClient()); });
  }
  std::shared_ptr<activities::ActivitiesRepository> activitiesRepository() {
    return activitiesRepositoryCell.get([&] {
      return std::make_shared<activities::ActivitiesRepositoryImplDatabase>(repositoryTool(), database(),
                                                                            dispatchers()->io());
    });
  }
  std::shared_ptr<remote_file::RemoteFileApiImpl> remoteFileApi() {
    return remoteFileApiCell.get(
        [&] { return std::make_shared<remote_file::RemoteFileApiImpl>(httpClient(), fileServiceBaseUrl()); });
  }
  std::shared_ptr<comment::CommentApi> commentApi() {
    return commentApiCell.get(
        [&] { return withDebugListener(std::make_shared<comment::CommentApiImpl>(urls().social, httpClient())); });
  }
  std::shared_ptr<comment::CommentRepository> commentRepository() {
    return commentRepositoryCell.get([&] {
      return std::make_shared<comment::CommentRepositoryImplDatabase>(repositoryTool(), database(),
                                                                      dispatchers()->io());
    });
  }
  std::shared_ptr<feedback::FeedbackApi> feedbackApi() {
    return feedbackApiCell.get(
        [&] { return withDebugListener(std::make_shared<feedback::FeedbackApiImpl>(urls().feedbacks, httpClient())); });
  }
  std::shared_ptr<performance_tracking::PerformanceTrackingApi> performanceApi() {
    // The clock is passed as a function, not as a reading, so the client can ask for the time at
    // each use instead of keeping the moment it was built.
    return performanceApiCell.get([&] {
      return withDebugListener(std::make_shared<performance_tracking::PerformanceTrackingApiImpl>(
          urls().performanceTracking, config.app.version, kLibraryVersion, &core::Clock::currentTimeInMillis,
          httpClient()));
    });
  }
  std::shared_ptr<action::ActionPerformanceTracker> performanceTracker() {
    return performanceTrackerCell.get([&] {
      return std::make_shared<action::ActionPerformanceTracker>(std::make_shared<TrackingSender>(performanceApi()),
                                                                uuidManager(), dispatchers()->io());
    });
  }
  std::shared_ptr<post::PostApi> postApi() {
    return postApiCell.get([&] {
      return withDebugListener(std::make_shared<post::PostApiImpl>(urls().social, urls().recommendation, httpClient()));
    });
  }
  std::shared_ptr<post::PostRepository> postRepository() {
    return postRepositoryCell.get([&] {
      return std::make_shared<post::PostRepositoryImplDatabase>(repositoryTool(), database(), dispatchers()->io());
    });
  }
  std::shared_ptr<profile::ProfileApi> profileApi() {
    return profileApiCell.get([&] {
      return withDebugListener(
          std::make_shared<profile::ProfileApiImpl>(urls().social, urls().recommendation, httpClient()));
    });
  }
  std::shared_ptr<profile::ProfileRepository> profileRepository() {
    return profileRepositoryCell.get([&] {
      return std::make_shared<profile::ProfileRepositoryImplDatabase>(repositoryTool(), database(),
                                                                      dispatchers()->io());
    });
  }
  std::shared_ptr<project::ProjectApi> projectApi() {
    return projectApiCell.get(
        [&] { return withDebugListener(std::make_shared<project::ProjectApiImpl>(urls().creation, httpClient())); });
  }
  std::shared_ptr<project::ProjectRepository> projectRepository() {
    return projectRepositoryCell.get([&] {
      return std::make_shared<project::ProjectRepositoryImpDatabase>(repositoryTool(), database(), dispatchers()->io());
    });
  }
  std::shared_ptr<report::ReportApi> reportApi() {
    return reportApiCell.get(
        [&] { return withDebugListener(std::make_shared<report::ReportApiImpl>(urls().social, httpClient())); });
  }
  std::shared_ptr<action::ActionRepository> actionRepository() {
    return actionRepositoryCell.get(
        [&] { return std::make_shared<action::ActionRepositoryImplDatabase>(repositoryTool(), database()); });
  }
  std::shared_ptr<remote_file::RemoteFileUploader> uploader() {
    return uploaderCell.get(
        [&] { return std::make_shared<remote_file::RemoteFileUploader>(indexRepository(), remoteFileApi()); });
  }
  std::shared_ptr<profile::RemoteProfileWriter> profileWriter() {
    return profileWriterCell.get([&] {
      return std::make_shared<profile::RemoteProfileWriterImpl>(uuidManager(), profileRepository(), indexRepository());
    });
  }
  std::shared_ptr<comment::RemoteCommentWriter> commentWriter() {
    return commentWriterCell.get([&] {
      return std::make_shared<comment::RemoteCommentWriter>(commentRepository(), postRepository(), uuidManager(),
                                                            profileWriter());
    });
  }
  std::shared_ptr<post::RemotePostWriter> postWriter() {
    return postWriterCell.get([&] {
      // The designated initializers must follow the order in which the struct declares its fields,
      // and they are evaluated in that order. A new dependency therefore goes at its declared
      // position, and each accessor call here may trigger a build.
      return std::make_shared<post::RemotePostWriterImpl>(post::RemotePostWriterDependencies{
          .database = database(),
          .commentWriter = commentWriter(),
          .postRepository = postRepository(),
          .profileRepository = profileRepository(),
          .indexRepository = indexRepository(),
          .remoteFileConfigurator = config.data.remoteFileConfigurator,
          .uuidManager = uuidManager(),
          .profileWriter = profileWriter(),
      });
    });
  }
  std::shared_ptr<project::CreatePatchGenerator> createPatchGenerator() {
    return createPatchGeneratorCell.get([&]() -> std::shared_ptr<project::CreatePatchGenerator> {
      // A configured generator wins, and the cell then shares ownership of it with the
      // configuration. The explicit return type on the lambda is needed because the two returns
      // yield different pointer types.
      if (config.data.createPatchGenerator) return config.data.createPatchGenerator;
      return std::make_shared<project::DefaultCreatePatchGenerator>(config.data.remoteFileConfigurator, uploader());
    });
  }
  std::shared_ptr<action::ActionJobFactory> jobFactory() {
    return jobFactoryCell.get([&] {
      // The widest fan-out of the graph: building the factory pulls in the service clients,
      // repositories, writers and uploader. One failing part, such as absent service URLs,
      // therefore fails the factory, and with it the executor and the manager. The
      // updatePatchGenerator is passed on as configured, with no default filled in here.
      return action::ActionJobFactoryModule::createActionJobFactory({
          .database = database(),
          .postApi = postApi(),
          .postRepository = postRepository(),
          .profileRepository = profileRepository(),
          .remotePostWriter = postWriter(),
          .indexRepository = indexRepository(),
          .uuidManager = uuidManager(),
          .commentApi = commentApi(),
          .commentRepository = commentRepository(),
          .remoteCommentWriter = commentWriter(),
          .remoteProfileWriter = profileWriter(),
          .activitiesApi = activitiesApi(),
          .activitiesRepository = activitiesRepository(),
          .feedbackApi = feedbackApi(),
          .reportApi = reportApi(),
          .performanceTrackingApi = performanceApi(),
          .storageRootPath = config.storage.rootDirPath,
          .projectApi = projectApi(),
          .projectRepository = projectRepository(),
          .createPatchGenerator = createPatchGenerator(),
          .updatePatchGenerator = config.data.updatePatchGenerator,
          .remoteFileConfigurator = config.data.remoteFileConfigurator,
          .remoteFileUploader = uploader(),
          .profileApi = profileApi(),
      });
    });
  }
  std::shared_ptr<action::ActionExecutorImpl> executor() {
    return executorCell.get([&] {
      // Construction replays the stored actions, oldest first; undecodable rows are skipped.
      return std::make_shared<action::ActionExecutorImpl>(actionRepository(), jobFactory(), performanceTracker(),
                                                          dispatchers()->actionExecutor());
    });
  }
  std::shared_ptr<remote_file::RemoteFileSystemImpl> fileSystem() {
    return fileSystemCell.get([&] {
      const std::filesystem::path root(config.storage.rootDirPath);
      // Tested before the folder is created: with a root such as "murra/files" the call throws and
      // leaves no folder under the current working directory.
      if (!root.is_absolute()) {
        throw std::invalid_argument("Root dir should be absolute. Found " + config.storage.rootDirPath);
      }
      platform::createPrivateFolder(root);
      // One configured number sets both the downloading dispatcher and the file system's own
      // count, so the two limits cannot drift apart.
      const auto parallelism = config.network.nbMaxDownloadInParallel;
      return std::make_shared<remote_file::RemoteFileSystemImpl>(
          config.storage.rootDirPath, indexRepository(), uuidManager(), remoteFileApi(),
          dispatchers()->remoteFileDownloading(parallelism), parallelism);
    });
  }
  std::shared_ptr<remote_file::RemoteFileMapper> mapper() {
    return mapperCell.get([&] {
      return std::make_shared<remote_file::RemoteFileMapperImpl>(config.data.remoteFileConfigurator, indexRepository());
    });
  }
  std::shared_ptr<remote_file::RemoteImageUrlProvider> imageUrlProvider() {
    return imageUrlCell.get([&] {
      return std::make_shared<remote_file::RemoteImageUrlProviderImpl>(config::imageCdnBaseUrl(environment(), urls()));
    });
  }
  // Receives the same executor on which the manager queues its actions. Asking for these states
  // before the manager therefore builds the executor, and so starts the replay of stored actions.
  std::shared_ptr<ProfileStates> profileStates() {
    return profileStatesCell.get([&] {
      return std::make_shared<ProfileStatesImpl>(profileRepository(), postRepository(), indexRepository(), executor());
    });
  }
  std::shared_ptr<ProjectStates> projectStates() {
    return projectStatesCell.get(
        [&] { return std::make_shared<ProjectStatesImpl>(projectRepository(), mapper(), executor()); });
  }
  std::shared_ptr<MurraManager::AdvancedFeatures> advancedFeatures() {
    return advancedFeaturesCell.get(
        [&] { return std::make_shared<AdvancedFeaturesImpl>(devTool(), httpClient(), uploader()); });
  }

  std::shared_ptr<MurraManager> manager() {
    return managerCell.get([&]() -> std::shared_ptr<MurraManager> {
      // The executor first: it builds the database, the clients and repositories its jobs need,
      // and replays the stored actions.
      auto actionExecutor = executor();
      // If a part fails here, managerCell stays empty but the executor's cell stays filled. The
      // next request then reuses that executor, without a second replay, and only builds what is
      // still missing.
      auto manager = std::make_shared<MurraManagerImpl>(MurraManagerDependencies{
          .actionExecutor = actionExecutor,
          .advancedFeatures = advancedFeatures(),
          .actionRepository = actionRepository(),
          .commentRepository = commentRepository(),
          .postRepository = postRepository(),
          .projectRepository = projectRepository(),
          .profiles = profileStates(),
          .projects = projectStates(),
          .activitiesRepository = activitiesRepository(),
          .remoteFileSystem = fileSystem(),
          .indexRepository = indexRepository(),
          .remoteFileMapper = mapper(),
          .remoteImageUrlProvider = imageUrlProvider(),
          .io = dispatchers()->io(),
      });
      // Queued only after the manager is complete, so an attempt that failed above has queued
      // neither action. As this runs inside the cell's builder, later manager requests return the
      // stored manager and do not queue them again.
      if (config.data.autoCollectGarbageRemoteFiles) {
        actionExecutor->execute(std::make_shared<action::CollectGarbageRemoteFiles>());
      }
      actionExecutor->execute(std::make_shared<action::SendDiskUsageReport>());
      return manager;
    });
  }

  /// The components that run work of their own stop it, users first: the executor's jobs use the
  /// clients and report to the tracker, so the executor goes before the tracker. What was never
  /// built is not built now, nor later.
  void shutdown() {
    // close() has released the cell's lock by the time the component's shutdown() runs, so waiting
    // for its work does not block a thread that reads the cell. A null result means it was never
    // built and there is nothing to stop.
    if (auto built = executorCell.close()) built->shutdown();
    if (auto built = performanceTrackerCell.close()) built->shutdown();
    if (auto built = fileSystemCell.close()) built->shutdown();
  }
};

// --- companion ---

MurraGraph::Companion& MurraGraph::Companion::current() {
  // Since the companion belongs to one thread, loggerInstalled_ needs no lock and says nothing
  // about what other threads have installed.
  thread_local Companion companion;
  return companion;
}

std::shared_ptr<MurraGraph> MurraGraph::Companion::create(config::MurraConfig config,
                                                          std::shared_ptr<DriverFactory> driverFactory) {
  using Build = config::MurraConfig::App::BuildType;
  using Level = config::MurraConfig::Network::LogLevel;
  // Either condition is enough: a DEBUG build installs the destination even at level NONE, and
  // another build type does so at any level but NONE. This runs before the lookup below, so a call
  // that ends up returning an existing graph can still install it.
  if (!loggerInstalled_ && (config.app.buildType == Build::DEBUG || config.network.logLevel != Level::NONE)) {
    loggerInstalled_ = true;
    core::installConsoleLogDestination();
  }
  if (!driverFactory) driverFactory = std::make_shared<DriverFactory>();

  auto& live = liveGraphs();
  // Held from the sweep to the final store, so two threads creating the same root cannot both find
  // it free. The wait is short, because making a graph builds no component.
  std::lock_guard lock(live.mutex);
  std::erase_if(live.byRoot, [](const auto& entry) { return entry.second.expired(); });
  // Copied now because config is moved into the new graph below, while the root is still needed as
  // the key afterwards.
  const std::string root = config.storage.rootDirPath;
  // Indexing adds an empty weak pointer for an unknown root, and locking it gives null. For
  // "/data/murra", the first call falls through and makes a graph; a second call, while that graph
  // is held, returns it and drops the new configuration and driver factory; once the graph is
  // released, the sweep above removes the entry and a fresh graph is made.
  if (auto existing = live.byRoot[root].lock()) return existing;
  // The constructor is private, so make_shared could not call it; the nested Companion has access
  // and uses new.
  std::shared_ptr<MurraGraph> graph(new MurraGraph(std::move(config), std::move(driverFactory)));
  live.byRoot[root] = graph;
  return graph;
}

// --- graph ---

MurraGraph::MurraGraph(config::MurraConfig config, std::shared_ptr<DriverFactory> driverFactory)
    : config_(std::move(config)),
      driverFactory_(std::move(driverFactory)),
      components_(std::make_unique<Components>(config_, driverFactory_)) {}

// Defined here, where Components is complete: the unique_ptr to it cannot be destroyed from the
// header, which only declares the type.
MurraGraph::~MurraGraph() = default;

std::shared_ptr<MurraManager> MurraGraph::getMurraManager() { return components_->manager(); }

std::shared_ptr<database::MurraDatabase> MurraGraph::database() { return components_->database(); }

void MurraGraph::shutdown() {
  // The exchange lets exactly one caller through, even when several arrive together. The others
  // return at once and do not wait for the first to finish stopping the components.
  if (shutDown_.exchange(true)) return;
  components_->shutdown();
  actionLog().info("[MurraGraph] shut down");
}

std::shared_ptr<MurraManager> MurraGraph::getMurraManagerOrThrow() {
  try {
    return getMurraManager();
  } catch (...) {
    // Keeps the original exception alive for GetMurraManagerException::cause(), so a caller can
    // rethrow it and handle its real type.
    auto cause = std::current_exception();
    std::string message = "null";
    try {
      // Rethrows the exception being handled just to learn its type. One not derived from
      // std::exception lands in the empty handler, and one with an empty what() fails the test; in
      // both cases the message stays "null".
      throw;
    } catch (const std::exception& e) {
      if (*e.what() != '\0') message = e.what();
    } catch (...) {
    }
    // With no URL provider configured, for example, the invalid_argument from urls() comes up
    // through the job factory and the executor, and the text reads "Error while getting murra
    // manager: MurraConfig.network has no URL provider".
    throw GetMurraManagerException("Error while getting murra manager: " + message, cause);
  }
}

}  // namespace murra::v2
