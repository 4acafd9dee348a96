// The renderer's reports of what the user sees and does inside a page container (the container
// shown or dismissed, pages appearing, page changes, embedded-view and web-page actions) become
// screen events; its asset reports go on to the screen's asset listener, and its image requests
// go through the screen's asset loader. None of this changes the screen.
#include <DynamicScreen/DynamicScreenPresenter.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

namespace orvik {

namespace {

std::int64_t msSinceDate(std::chrono::system_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now() - start).count();
}

std::string containerTypeText(PageContainerType type) {
  return type == PageContainerType::horizontalMultiPageContainer ? "hmp_container" : "sp_container";
}

}  // namespace

void DynamicScreenPresenter::sendPageReport(DynamicScreenEvent& event) const {
  const auto& context = *deps_.navigationContextProvider;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  send(event);
}

void DynamicScreenPresenter::onPageContainerDisplayed() {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = flowFields(0);
  if (!flow || !context.pageContainer) return;
  DynamicScreenPageContainerEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenPageContainerEvent::EventType::displayed;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageContainerType = containerTypeText(context.pageContainer->type());
  sendPageReport(event);
}

void DynamicScreenPresenter::onPageContainerDismissed(double seconds) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = flowFields(elapsedMilliseconds(seconds));
  if (!flow || !context.pageContainer) return;
  DynamicScreenPageContainerEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenPageContainerEvent::EventType::dismissed;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageContainerType = containerTypeText(context.pageContainer->type());
  sendPageReport(event);
}

void DynamicScreenPresenter::onPageChanged(std::int32_t index, std::int32_t pagesCount, const std::string& fromPageId,
                                           const std::string& toPageId, std::int64_t layerType, double elapsedTime) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = flowFields(elapsedMilliseconds(elapsedTime));
  if (!flow || !context.pageContainer) return;
  DynamicScreenPageContainerEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenPageContainerEvent::EventType::pageChanged;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageContainerType = containerTypeText(context.pageContainer->type());
  event.pageIndex = index;
  event.pagesNumber = pagesCount;
  event.fromPageId = fromPageId;
  event.toPageId = toPageId;
  event.layerType = layerType == 0 ? "static" : "moving";
  sendPageReport(event);
}

void DynamicScreenPresenter::onPageDidAppear(const std::string& pageId, const std::vector<std::string>& capabilities) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  if (!context.navigationStartDate) return;
  auto flow = flowFields(msSinceDate(*context.navigationStartDate));
  if (!flow || !context.pageContainer) return;
  DynamicScreenPageEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenPageEvent::EventType::displayed;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageId = pageId;
  event.pageCapabilities = capabilities;
  sendPageReport(event);
}

void DynamicScreenPresenter::onPageDidDisappear(const std::string& pageId,
                                                const std::vector<std::string>& capabilities) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  if (!context.navigationStartDate) return;
  auto flow = flowFields(msSinceDate(*context.navigationStartDate));
  if (!flow || !context.pageContainer) return;
  DynamicScreenPageEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenPageEvent::EventType::dismissed;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageId = pageId;
  event.pageCapabilities = capabilities;
  sendPageReport(event);
}

void DynamicScreenPresenter::onEmbeddedUIViewActionType(const std::string& actionType, const std::string& actionValue,
                                                        const std::string& pageId, const std::string& embeddedUIViewId,
                                                        double elapsedTime) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = flowFields(elapsedMilliseconds(elapsedTime));
  if (!flow || !context.pageContainer) return;
  DynamicScreenEmbeddedUIViewEvent event;
  event.flow = *flow;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageId = pageId;
  event.embeddedViewId = embeddedUIViewId;
  event.actionType = actionType;
  event.actionValue = actionValue;
  sendPageReport(event);
}

void DynamicScreenPresenter::onWebPageActionType(const std::string& actionType, const std::string& actionValue,
                                                 const std::string& pageId, const std::string& webPageURL,
                                                 double elapsedTime) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = flowFields(elapsedMilliseconds(elapsedTime));
  if (!flow || !context.pageContainer) return;
  DynamicScreenWebPageEvent event;
  event.flow = *flow;
  event.eventType = DynamicScreenWebPageEvent::EventType::actionDone;
  event.pageContainerId = context.pageContainer->rawIdValue();
  event.pageId = pageId;
  event.webPageURL = webPageURL;
  event.actionType = actionType;
  event.actionValue = actionValue;
  sendPageReport(event);
}

// ---- Assets ---------------------------------------------------------------------------------

void DynamicScreenPresenter::onAssetLoadAttemptForURL(const platform::net::URL& url, const AssetLoadInfo& info) {
  deps_.distantAssetActivityListener->onAssetLoadAttemptForURL(url, info);
}

void DynamicScreenPresenter::onAssetLoadFailureForURL(const platform::net::URL& url, double elapsedTime,
                                                      DynamicViewErrorRef error, const AssetLoadInfo& info) {
  deps_.distantAssetActivityListener->onAssetLoadFailureForURL(url, elapsedTime, std::move(error), info);
}

void DynamicScreenPresenter::onAssetLoadSuccessForURL(const platform::net::URL& url, double elapsedTime,
                                                      const AssetLoadInfo& info,
                                                      AssetLoadSuccessDataSource dataSource) {
  deps_.distantAssetActivityListener->onAssetLoadSuccessForURL(url, elapsedTime, info, dataSource);
}

void DynamicScreenPresenter::loadImageWithiPhoneURLs(const nlohmann::json& iPhoneURLs, const nlohmann::json& iPadURLs,
                                                     platform::ui::ImageView*, const std::string& dynamicViewName,
                                                     ImageCompletion completion) {
  platform::assertOnMainLoop();
  auto provider = deps_.assetLoader->distantAssetProvider();
  AssetLoadInfo info{
      {"attemptId", platform::Uuid::random().lowercased()},
      {"providerName", provider ? provider->providerName() : std::string()},
      {"providerVersion", provider ? provider->providerVersion() : std::string()},
      {"screenName", dynamicViewName},
  };
  auto load = deps_.assetLoader->loadImage(
      AssetLoader::imageURLDictionary(iPhoneURLs), AssetLoader::imageURLDictionary(iPadURLs), std::move(info),
      [completion = std::move(completion)](DistantAssetProvider::ImagePtr image, std::exception_ptr) {
        if (!completion) return;
        completion(image ? std::optional<platform::ui::Image>(*image) : std::nullopt);
      });
  imageLoads_.launch(std::move(load));
}

}  // namespace orvik
