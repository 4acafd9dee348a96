#include <DynamicView/WebViewHolder.h>

#include <DynamicView/DynamicViewLogger.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Web/WebView.h>

#include <atomic>

namespace orvik {
namespace {

std::atomic<bool> gWebViewHolderTestInstallation{false};

platform::net::URLRequest webViewHolderRequest(const platform::net::URL& url) {
  platform::net::URLRequest request(url);
  request.timeoutInterval = WebViewHolder::kLoadTimeout;
  return request;
}

}  // namespace

bool WebViewHolder::isTestInstallation() { return gWebViewHolderTestInstallation.load(); }
void WebViewHolder::setTestInstallation(bool testInstallation) { gWebViewHolderTestInstallation = testInstallation; }

void WebViewHolder::setupWebViewWithUrl(const platform::net::URL& url,
                                        std::shared_ptr<WebViewJavascriptHandler> handler) {
  platform::assertOnMainLoop();
  platform::web::WebViewConfiguration configuration;
  configuration.allowsInlineMediaPlayback = true;
  configuration.userScripts.push_back({.source = JSBridge::hostScript(),
                                       .injectionTime = platform::web::UserScript::InjectionTime::AtDocumentStart,
                                       .forMainFrameOnly = true});
  configuration.scriptMessageHandlers.emplace_back(std::string(JSBridge::kMessageHandlerName),
                                                   JSBridge::make(url, handler));
  if (isTestInstallation()) {
    // Started now, run after set-up returns; the load does not wait for it.
    platform::RunLoop::main().post([] { platform::web::WebsiteDataStore::removeAllCaches(); });
  }
  webView_ = platform::ui::View::make<platform::web::WebView>(std::move(configuration));
  webView_->setOpaque(false);
  webView_->setBackgroundColor(platform::ui::Color::clear());
  webView_->load(webViewHolderRequest(url));

  std::weak_ptr<platform::web::WebView> weakView = webView_;
  handler->addAccountInfoListener([weakView](const WebViewAccountInfo& info) {
    const auto push = [weakView, hasAuthProvider = info.hasAuthProvider()] {
      if (auto view = weakView.lock()) view->evaluateJavaScript(JSBridge::accountInfoPushScript(hasAuthProvider));
    };
    if (platform::RunLoop::main().isCurrent()) {
      push();
    } else {
      platform::RunLoop::main().post(push);
    }
  });
}

void WebViewHolder::retryLoadUrlWithUrl(const platform::net::URL& url) {
  platform::assertOnMainLoop();
  if (!webView_) {
    DYNAMIC_VIEW_LOG_INFO("WebViewHolder retry before set-up: nothing to load into");
    return;
  }
  webView_->load(webViewHolderRequest(url));
}

}  // namespace orvik
