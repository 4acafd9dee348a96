#pragma once
// Makes and keeps the web view of a web-page element: inline media, the host script at document
// start in the main frame only, the script bridge as the "orvikapi" handler, transparent, loading
// the page with a 60-second time-out; and the listener that pushes account-info changes into the
// page (holding the web view weakly, so it goes quiet once that web view is gone).
//
// In a test installation every set-up first removes the web caches (without waiting). Whether
// this is a test installation is a setting of the process (`setTestInstallation`), off by default,
// so a store installation never clears anything.
//
// Main run loop.
#include <DynamicView/JSBridge.h>
#include <DynamicView/WebViewJavascriptHandler.h>
#include <Platform/Net/URL.h>

#include <memory>

namespace platform::web {
class WebView;
}

namespace orvik {

class WebViewHolder {
 public:
  static constexpr std::chrono::seconds kLoadTimeout{60};

  WebViewHolder() = default;

  void setupWebViewWithUrl(const platform::net::URL& url, std::shared_ptr<WebViewJavascriptHandler> handler);
  /// Loads `url` again into the existing web view (script, bridge and listener stay); does
  /// nothing before a set-up.
  void retryLoadUrlWithUrl(const platform::net::URL& url);

  const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
  void setWebView(std::shared_ptr<platform::web::WebView> webView) { webView_ = std::move(webView); }

  static bool isTestInstallation();
  static void setTestInstallation(bool testInstallation);

 private:
  std::shared_ptr<platform::web::WebView> webView_;
};

}  // namespace orvik
