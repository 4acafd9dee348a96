#pragma once
// The web-page element of a slide: its holder's web view edge to edge, the load reported to the
// screen's web-page activity listener (one attempt id and start time per set-up, kept across
// retries), and a retry overlay over a page that failed before it started, with a close button
// where the screen may be dismissed. Listener and context are held weakly. Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/ScreenDelegates.h>
#include <DynamicView/WebViewHolder.h>
#include <DynamicView/WebViewJavascriptHandler.h>
#include <DynamicView/WebViewRetryOverlay.h>
#include <Platform/Net/URL.h>
#include <Platform/UI/Views/View.h>
#include <Platform/Web/WebView.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

class OrvikWebView : public platform::ui::View,
                     public AnimationProtocol,
                     public platform::web::WebViewNavigationDelegate {
 public:
  OrvikWebView();

  // Set by the view factory before the set-up.
  void setWebViewActivityListener(std::weak_ptr<WebViewActivityListener> listener) { listener_ = std::move(listener); }
  void setWebViewContext(std::weak_ptr<WebViewContext> context) { context_ = std::move(context); }
  void setPageId(std::string pageId) { pageId_ = std::move(pageId); }
  const std::string& pageId() const { return pageId_; }
  /// The element's "url" text as the page gave it.
  const std::optional<std::string>& url() const { return url_; }
  void setURL(std::optional<std::string> url) { url_ = std::move(url); }

  /// Builds the web view for `url` with the page's script handler and starts loading.
  void setupWithURL(const platform::net::URL& url, std::shared_ptr<WebViewJavascriptHandler> actionHandler);

  double elapsedTimeSinceStart() const;
  void setErrorViewHidden(bool hidden, bool animated);

  WebViewHolder& webViewHolder() { return webViewHolder_; }
  const std::string& attemptId() const { return attemptId_; }
  const std::optional<platform::net::URL>& loadedUrl() const { return loadedUrl_; }
  const std::shared_ptr<WebViewRetryOverlay>& errorView() const { return errorView_; }
  std::int64_t retries() const { return retries_; }

  // The web view's navigation reports.
  void didFailProvisionalNavigation(platform::web::WebView& webView, std::exception_ptr error) override;
  void didFinishNavigation(platform::web::WebView& webView) override;

  void layoutSubviews() override;

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  void retry();
  void closeFromOverlay();

  std::weak_ptr<WebViewActivityListener> listener_;
  std::weak_ptr<WebViewContext> context_;
  std::string pageId_;
  std::optional<std::string> url_;
  WebViewHolder webViewHolder_;
  std::string attemptId_;
  std::chrono::system_clock::time_point startTime_{};
  std::optional<platform::net::URL> loadedUrl_;
  std::shared_ptr<WebViewRetryOverlay> errorView_;
  std::int64_t retries_ = 0;
  std::shared_ptr<WebViewJavascriptHandler> scriptHandler_;
};

}  // namespace orvik
