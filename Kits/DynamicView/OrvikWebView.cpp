/*
 * Shows one web page, reports the progress of its load to a listener and covers the page with a
 * retry overlay when a provisional navigation fails. The set-up stores the URL, attempt id and
 * start time, which the navigation callbacks and the overlay's buttons read later. Listener and
 * context are locked at each use, so a screen that has gone away just gets no report. The listener
 * has to be in place before the set-up to hear of the start, and the context for the close button
 * to be offered.
 */
#include <DynamicView/OrvikWebView.h>

#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/ImageTypeParameters.h>
#include <DynamicView/L10n.h>
#include <DynamicView/WebViewJavascriptHandlerAdapter.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>

namespace orvik {
namespace {

namespace ui = platform::ui;

constexpr double kErrorViewFadeSeconds = 0.3;

}  // namespace

OrvikWebView::OrvikWebView() { setBackgroundColor(ui::Color::black()); }

void OrvikWebView::setupWithURL(const platform::net::URL& url,
                                std::shared_ptr<WebViewJavascriptHandler> actionHandler) {
  platform::assertOnMainLoop();
  // Kept for closeFromOverlay, since the next line moves the pointer into the holder.
  scriptHandler_ = actionHandler;
  webViewHolder_.setupWebViewWithUrl(url, std::move(actionHandler));
  const auto& webView = webViewHolder_.webView();
  addSubview(webView);
  // shared_from_this needs a shared_ptr that already owns this view, so the set-up can't run from
  // a constructor.
  webView->setNavigationDelegate(std::static_pointer_cast<platform::web::WebViewNavigationDelegate>(
      std::static_pointer_cast<OrvikWebView>(shared_from_this())));

  loadedUrl_ = url;
  attemptId_ = platform::Uuid::random().lowercased();
  startTime_ = platform::Clock::shared().now();
  if (auto listener = listener_.lock()) listener->onWebPageLoadStarted(url, attemptId_);

  // The view owns the overlay and the overlay gets these actions; a strong pointer here would
  // close a cycle and keep both alive.
  std::weak_ptr<OrvikWebView> weak = std::static_pointer_cast<OrvikWebView>(shared_from_this());
  WebViewRetryOverlay::Action retryAction = [weak] {
    if (auto self = weak.lock()) self->retry();
  };
  // Stays empty when the context is gone or forbids dismissal.
  WebViewRetryOverlay::Action closeAction;
  if (auto context = context_.lock(); context && context->allowDismiss()) {
    closeAction = [weak] {
      if (auto self = weak.lock()) self->closeFromOverlay();
    };
  }
  // A repeated set-up replaces the overlay, so its buttons match the present context.
  if (errorView_) errorView_->removeFromSuperview();
  errorView_ = ui::View::make<WebViewRetryOverlay>(L10n::getTranslationForKey("web_view_load_error_title"),
                                                   L10n::getTranslationForKey("web_view_load_error_retry_button"),
                                                   std::move(retryAction), std::move(closeAction));
  // Hidden without animation before it is added, so that the overlay doesn't flash over a page
  // that is still loading.
  setErrorViewHidden(true, false);
  addSubview(errorView_);
  setNeedsLayout();
}

// The count rises before the report, so the first click reports 1. The start time stays: a failure
// at 4 s followed by a retry that finishes at 10 s reports 10, not 6.
void OrvikWebView::retry() {
  ++retries_;
  setErrorViewHidden(true, true);
  if (loadedUrl_) webViewHolder_.retryLoadUrlWithUrl(*loadedUrl_);
  if (auto listener = listener_.lock(); listener && loadedUrl_) {
    listener->onWebPageRetryClicked(*loadedUrl_, retries_, pageId_);
  }
}

void OrvikWebView::closeFromOverlay() {
  // The listener hears of the click before the container is asked to close.
  if (auto listener = listener_.lock(); listener && loadedUrl_) listener->onWebPageCloseClicked(*loadedUrl_, pageId_);
  if (scriptHandler_) scriptHandler_->closePageContainer();
}

double OrvikWebView::elapsedTimeSinceStart() const {
  return std::chrono::duration<double>(platform::Clock::shared().now() - startTime_).count();
}

void OrvikWebView::setErrorViewHidden(bool hidden, bool animated) {
  if (!errorView_) return;
  auto overlay = errorView_;
  if (!animated) {
    overlay->setHidden(hidden);
    overlay->setAlpha(hidden ? 0 : 1);
    return;
  }
  // The overlay is marked hidden only once the fade has ended, as a hidden view would show no
  // fade.
  if (hidden) {
    std::weak_ptr<WebViewRetryOverlay> weak = overlay;
    ui::View::animate(
        kErrorViewFadeSeconds, [overlay] { overlay->setAlpha(0); },
        [weak](bool) {
          if (auto alive = weak.lock()) alive->setHidden(true);
        });
  } else {
    // Made transparent before it is unhidden, so the fade starts from nothing.
    overlay->setAlpha(0);
    overlay->setHidden(false);
    ui::View::animate(kErrorViewFadeSeconds, [overlay] { overlay->setAlpha(1); });
  }
}

void OrvikWebView::didFailProvisionalNavigation(platform::web::WebView&, std::exception_ptr error) {
  setErrorViewHidden(false, true);
  if (auto listener = listener_.lock(); listener && loadedUrl_) {
    listener->onWebPageLoadFailed(*loadedUrl_, attemptId_, elapsedTimeSinceStart(), error);
  }
}

// Leaves the overlay alone: retry has already begun to hide it when the new load starts.
void OrvikWebView::didFinishNavigation(platform::web::WebView&) {
  if (auto listener = listener_.lock(); listener && loadedUrl_) {
    listener->onWebPageLoadFinished(*loadedUrl_, attemptId_, elapsedTimeSinceStart());
  }
}

void OrvikWebView::layoutSubviews() {
  View::layoutSubviews();
  // Both pinned to all four edges: the overlay above the web view.
  if (const auto& webView = webViewHolder_.webView()) webView->setFrame(bounds());
  if (errorView_) errorView_->setFrame(bounds());
}

void WebViewTypeParameter::setupView(OrvikWebView& view,
                                     const std::shared_ptr<WebViewActionHandler>& actionHandler) const {
  // A missing url and one that doesn't parse both end as nullopt here.
  const auto parsed = url ? platform::net::URL::parse(*url) : std::nullopt;
  if (!parsed) {
    // Nothing to load: the element stays an empty black view.
    DYNAMIC_VIEW_LOG_INFO("OrvikWebView without a readable url; the element stays empty");
    return;
  }
  view.setupWithURL(*parsed, std::make_shared<WebViewJavascriptHandlerAdapter>(actionHandler));
}

}  // namespace orvik
