/*
 * Connects the catalog model to the app's shared services, mostly by forwarding a call and
 * awaiting its result. The shared services are looked up again on each call, so one installed
 * later is picked up by the next call. Where the community bridge, the project store or a shell
 * hook may be absent, the method answers with a neutral value instead of failing. The hooks are
 * taken at construction and not replaced afterwards.
 */
#include <Catalog/CatalogSources.h>

#include <Progress/UnlockedDrawings.h>

#include <Content/AIGenerationAnalytics.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewContentAdapters.h>
#include <AppContext/AppInfo.h>

#include <Platform/Core/DeviceProfile.h>

#include <utility>

namespace dotwell {

namespace {

// Ignores its sink, so a subscriber hears nothing, not even a first empty value. A caller that
// needs a starting value has to read it separately, for instance through summaries().
template <typename T>
platform::Publisher<T> silentCatalogPublisher() {
  return platform::Publisher<T>([](typename platform::Publisher<T>::Sink) { return platform::AnyCancellable(); });
}

}  // namespace

CatalogSourcesImpl::CatalogSourcesImpl(CatalogShellHooks hooks) : hooks_(std::move(hooks)) {}

platform::Task<std::vector<DotwellPost>> CatalogSourcesImpl::loadedPosts(MurraCollection::Post collection) {
  const auto bridge = MurraBridge::shared();
  if (!bridge) co_return std::vector<DotwellPost>{};
  co_return co_await bridge->loadedPostsAsync(std::move(collection));
}

platform::Task<std::vector<DotwellPost>> CatalogSourcesImpl::loadedPostsByIds(std::vector<std::string> remoteIds) {
  const auto bridge = MurraBridge::shared();
  if (!bridge) co_return std::vector<DotwellPost>{};
  co_return co_await bridge->loadedPostsForRemoteIds(std::move(remoteIds));
}

// The arguments are taken by value and so live in the coroutine's frame, where they outlast any
// suspension. The same holds for the other tasks here that take lists or collections.
platform::Task<std::vector<DotwellPost>> CatalogSourcesImpl::fetchPostCollection(MurraCollection::Post collection,
                                                                                 std::int32_t size, bool append,
                                                                                 double timeoutSeconds) {
  const auto bridge = MurraBridge::shared();
  if (!bridge) co_return std::vector<DotwellPost>{};
  co_return co_await bridge->fetchPostCollection(std::move(collection), size, append, timeoutSeconds);
}

// The bridge is looked up when the publisher is requested: one handed out without a bridge stays
// silent even if a bridge is installed later, and the caller has to ask again.
platform::Publisher<bool> CatalogSourcesImpl::profileChanges() {
  const auto bridge = MurraBridge::shared();
  if (!bridge) return silentCatalogPublisher<bool>();
  return bridge->profileChangePublisher();
}

platform::Task<ContentClient::CatalogConfig> CatalogSourcesImpl::catalogConfig() {
  co_return co_await ContentClient::shared().catalogConfig();
}

// Nothing is caught in the content client calls, so a failure is left to the caller to handle.
platform::Task<std::vector<CatalogPost>> CatalogSourcesImpl::fetchPosts(std::vector<std::string> ids,
                                                                        double timeoutSeconds) {
  co_return co_await ContentClient::shared().posts(std::move(ids), timeoutSeconds);
}

platform::Task<std::optional<ShortEvent>> CatalogSourcesImpl::currentShortEvent() {
  co_return co_await ContentClient::shared().currentShortEvent();
}

platform::Task<std::vector<DailyMonth>> CatalogSourcesImpl::dailyMonths() {
  co_return co_await ContentClient::shared().dailyMonths();
}

std::map<std::string, SummaryStatus> CatalogSourcesImpl::summaries() {
  const auto store = ProjectStore::shared();
  return store ? store->summaries() : std::map<std::string, SummaryStatus>{};
}

platform::Publisher<std::map<std::string, SummaryStatus>> CatalogSourcesImpl::summariesPublisher() {
  const auto store = ProjectStore::shared();
  if (!store) return silentCatalogPublisher<std::map<std::string, SummaryStatus>>();
  std::weak_ptr<ProjectStore> weak = store;
  // The records passed in serve as a signal only; the summaries are read afresh from the store.
  // The weak pointer keeps a long-lived subscription from holding the store alive, and once the
  // store is gone the mapping yields an empty map.
  return store->recordsPublisher().map([weak](const ProjectStore::Records&) {
    const auto current = weak.lock();
    return current ? current->summaries() : std::map<std::string, SummaryStatus>{};
  });
}

bool CatalogSourcesImpl::isDrawingComplete(const std::string& drawingId) {
  const auto store = ProjectStore::shared();
  if (!store) return false;
  const auto& records = store->records();
  const auto it = records.find(drawingId);
  // A drawing without a record counts as not complete, the same answer as without a store.
  return it != records.end() && it->second->complete;
}

// The hook also runs when `current` is empty, since no running event can still mean an ended one
// to settle. The body reads hooks_ through `this`, so this object has to exist until the task has
// run.
platform::Task<void> CatalogSourcesImpl::cleanUpEndedEvent(std::optional<ShortEvent> current) {
  if (!hooks_.cleanUpEndedEvent) co_return;
  auto cleanUp = hooks_.cleanUpEndedEvent(std::move(current));
  co_await std::move(cleanUp);
}

platform::Task<void> CatalogSourcesImpl::prefetchPreviews(std::vector<CatalogPost> posts) {
  std::vector<PreviewPost> previews;
  previews.reserve(posts.size());
  for (const auto& post : posts) previews.push_back(previewPost(post));
  // The task ends when the renderer's prefetch task does, so awaiting it means waiting for the
  // previews; the posts themselves are no longer needed by then.
  co_await DrawingPreviewRenderer::prefetch(std::move(previews));
}

// The namespace qualifier is needed: inside the class the bare name finds this method, which would
// call itself without end. The two methods that add drawing ids depend on it in the same way.
bool CatalogSourcesImpl::isUABuild() { return dotwell::isUABuild(); }

void CatalogSourcesImpl::addCommunityDrawingIds(const std::vector<std::string>& ids) {
  dotwell::addCommunityDrawingIds(ids);
}

void CatalogSourcesImpl::addUADrawingIds(const std::vector<std::string>& ids) { dotwell::addUADrawingIds(ids); }

bool CatalogSourcesImpl::isPad() {
  return platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad;
}

std::string CatalogSourcesImpl::localized(std::string_view key) {
  return hooks_.localized ? hooks_.localized(key) : std::string(key);
}

bool CatalogSourcesImpl::hasTranslation(std::string_view key) {
  return hooks_.hasTranslation ? hooks_.hasTranslation(key) : false;
}

std::optional<std::optional<ShortEvent>> CatalogSourcesImpl::shortEventOverride() {
  // std::nullopt becomes the outer optional here, meaning no override. An override that chooses no
  // event is a filled outer optional around an empty inner one, and callers have to keep the two
  // apart.
  return hooks_.shortEventOverride ? hooks_.shortEventOverride() : std::nullopt;
}

void CatalogSourcesImpl::sendActivityReport(const std::string& kind, const std::string& content) {
  // Without an installed sender the report is dropped, not queued.
  if (const auto sender = ActivityReportSender::shared()) sender->sendActivityReport(kind, content);
}

}  // namespace dotwell
