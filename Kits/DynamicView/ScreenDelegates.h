/*
 * Abstract interfaces through which the rendering code tells a screen what happened and asks it to
 * do work. Almost every call returns nothing, so outcomes travel separately: an operation's
 * request is answered by a succeeded or failed call, and an image comes through a completion. The
 * exception is the dismissal question, which is answered at once. Load reports carry an attempt
 * id, directly or in their info map, that ties an outcome to its start.
 */
#pragma once
// The renderer's protocols towards the screen presenter: navigation and page events, account,
// permission, rating and survey operations, remote image loading, and asset and web-page
// activity. The presenter adopts them; the renderer holds them weakly and calls them on the main
// run loop (the asset loader's completion may come on any thread).
#include <DynamicView/DynamicViewError.h>
#include <Platform/Net/URL.h>
#include <Platform/UI/Graphics/Image.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
// A forward declaration is enough, as the type is used below only through a pointer.
class ImageView;
}

namespace orvik {

// Receives navigation requests and page events. Closing the container and returning to the app are
// separate requests, each with a transition style and the page it came from. Styles travel as
// plain integers, so the compiler can't catch a wrong value.
class NavigationDelegate {
 public:
  virtual ~NavigationDelegate() = default;
  virtual void didTriggerNavigationTarget(const std::string& target, std::uint64_t transitionStyle) = 0;
  virtual void onPageContainerRequestClosingWithTransitionStyle(std::uint64_t transitionStyle,
                                                                const std::string& fromPageId) = 0;
  virtual void onPageContainerRequestReturnToAppWithTransitionStyle(std::uint64_t transitionStyle,
                                                                    const std::string& fromPageId) = 0;
  virtual void onPageContainerDisplayed() = 0;
  virtual void onPageContainerDismissed(double seconds) = 0;
  // Carries both the position and the page ids, so an implementer needn't keep the previous page
  // itself.
  virtual void onPageChanged(std::int32_t index, std::int32_t pagesCount, const std::string& fromPageId,
                             const std::string& toPageId, std::int64_t layerType, double elapsedTime) = 0;
  virtual void onPageDidAppear(const std::string& pageId, const std::vector<std::string>& capabilities) = 0;
  virtual void onPageDidDisappear(const std::string& pageId, const std::vector<std::string>& capabilities) = 0;
  // Has the same shape as onWebPageActionType; the source is named by the embedded view's id here
  // and by the page's URL there.
  virtual void onEmbeddedUIViewActionType(const std::string& actionType, const std::string& actionValue,
                                          const std::string& pageId, const std::string& embeddedUIViewId,
                                          double elapsedTime) = 0;
  virtual void onWebPageActionType(const std::string& actionType, const std::string& actionValue,
                                   const std::string& pageId, const std::string& webPageURL, double elapsedTime) = 0;
};

// Groups user-facing operations with their outcomes. For login, registration and permissions the
// request names the page, but the outcome carries only the kind or type, so two pending requests
// of one kind can't be told apart by their arguments.
class DynamicViewOperationDelegate {
 public:
  virtual ~DynamicViewOperationDelegate() = default;
  virtual void onLoginOperationRequest(std::int64_t kind, const std::string& fromPageId) = 0;
  virtual void onLoginOperationSucceeded(std::int64_t kind) = 0;
  virtual void onLoginOperationFailed(std::int64_t kind) = 0;
  virtual void onRegisterOperationRequest(std::int64_t kind, const std::string& fromPageId) = 0;
  virtual void onRegisterOperationSucceeded(std::int64_t kind) = 0;
  virtual void onRegisterOperationFailed(std::int64_t kind) = 0;
  // Leaving and survey answers are one-way: neither has a succeeded or failed counterpart.
  virtual void onLeaveOperationFromPageId(const std::string& pageId) = 0;
  virtual void onSurveyAnswerOperationForSurveyId(const std::string& surveyId, const std::vector<std::string>& answers,
                                                  const std::string& fromPageId) = 0;
  virtual void onPermissionRequestOperationStarted(std::int64_t type, const std::string& fromPageId) = 0;
  virtual void onPermissionRequestOperationSucceeded(std::int64_t type) = 0;
  virtual void onPermissionRequestOperationFailed(std::int64_t type) = 0;
  // The request carries no value; the rating value appears only in the outcome, with a message
  // when it failed.
  virtual void onRatingRequestOperationStartedFromPageId(const std::string& pageId) = 0;
  virtual void onRatingRequestOperationSucceeded(std::int64_t value) = 0;
  virtual void onRatingRequestOperationFailed(std::int64_t value, const std::string& errorMessage) = 0;
};

/// Loads an image element's remote image; picks the phone or tablet addresses itself. The
/// completion may come on any thread.
class DistantAssetLoaderDelegate {
 public:
  using ImageCompletion = std::function<void(std::optional<platform::ui::Image> image)>;
  virtual ~DistantAssetLoaderDelegate() = default;
  // Both address sets are passed as raw JSON. The completion takes an optional, so it can report
  // that there is no image; code in it that touches views has to get to the main run loop first.
  virtual void loadImageWithiPhoneURLs(const nlohmann::json& iPhoneURLs, const nlohmann::json& iPadURLs,
                                       platform::ui::ImageView* imageView, const std::string& dynamicViewName,
                                       ImageCompletion completion) = 0;
};

/// Where a loaded asset came from.
enum class AssetLoadSuccessDataSource : std::int64_t { cache = 0, network = 1 };

/// The report of one asset load: "providerName", "providerVersion", "attemptId" (and more).
using AssetLoadInfo = std::map<std::string, std::string>;

// Follows one asset load from attempt to failure or success. Each call gets the info map, whose
// "attemptId" matches an outcome with its attempt even when the same URL is loaded twice.
class DistantAssetActivityListener {
 public:
  virtual ~DistantAssetActivityListener() = default;
  virtual void onAssetLoadAttemptForURL(const platform::net::URL& url, const AssetLoadInfo& info) = 0;
  virtual void onAssetLoadFailureForURL(const platform::net::URL& url, double elapsedTime, DynamicViewErrorRef error,
                                        const AssetLoadInfo& info) = 0;
  // The data source lets cache hits be kept apart from network loads when elapsed times are
  // compared.
  virtual void onAssetLoadSuccessForURL(const platform::net::URL& url, double elapsedTime, const AssetLoadInfo& info,
                                        AssetLoadSuccessDataSource dataSource) = 0;
};

// Follows a web page element. OrvikWebView reports one start per set-up and none for a retry, so a
// listener may see started, failed, retry clicked, finished, all under one attempt id.
// Implementers shouldn't expect a single outcome for each start.
class WebViewActivityListener {
 public:
  virtual ~WebViewActivityListener() = default;
  virtual void onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) = 0;
  virtual void onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId, double elapsedTime,
                                   DynamicViewErrorRef error) = 0;
  virtual void onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId,
                                     double elapsedTime) = 0;
  // Close and retry identify the page by its id and carry no attempt id.
  virtual void onWebPageCloseClicked(const platform::net::URL& url, const std::string& pageId) = 0;
  // OrvikWebView counts the present click in, so the first one arrives as 1.
  virtual void onWebPageRetryClicked(const platform::net::URL& url, std::int64_t retries,
                                     const std::string& pageId) = 0;
};

class WebViewContext {
 public:
  virtual ~WebViewContext() = default;
  // OrvikWebView asks this during its set-up, when it builds the overlay; a later change of the
  // answer neither adds nor removes the close button until the next set-up.
  virtual bool allowDismiss() const = 0;
};

}  // namespace orvik
