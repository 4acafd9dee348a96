#include <DynamicView/WebViewRetryOverlay.h>

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/SystemSymbol.h>

#include <algorithm>

namespace orvik {
namespace {

namespace ui = platform::ui;

constexpr double kRetrySymbolSize = 80;
constexpr double kRetryStackSpacing = 20;
constexpr double kRetryButtonBottomMargin = 50;
constexpr double kCloseSymbolSize = 24;
constexpr double kCloseButtonMargin = 30;

// A system symbol drawn to fill the view, tinted.
class WebViewRetrySymbolView : public ui::View {
 public:
  WebViewRetrySymbolView(std::string name, ui::Color tint) : name_(std::move(name)), tint_(tint) {}
  void draw(ui::Canvas& canvas, const ui::Rect&) override { ui::drawSystemSymbol(canvas, name_, bounds(), tint_); }
  bool drawsContent() const override { return true; }

 private:
  std::string name_;
  ui::Color tint_;
};

// The close control: the "xmark" symbol centred in the button.
class WebViewRetryCloseButton : public ui::Button {
 public:
  WebViewRetryCloseButton() { setContentInsets({8, 8, 8, 8}); }
  ui::Size intrinsicContentSize() const override { return {kCloseSymbolSize + 16, kCloseSymbolSize + 16}; }
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const auto b = bounds();
    const ui::Rect symbol{b.midX() - kCloseSymbolSize / 2, b.midY() - kCloseSymbolSize / 2, kCloseSymbolSize,
                          kCloseSymbolSize};
    ui::drawSystemSymbol(canvas, "xmark", symbol, ui::Color::white(0.7));
  }
  bool drawsContent() const override { return true; }
};

}  // namespace

WebViewRetryOverlay::WebViewRetryOverlay(std::string retryTitle, std::string retryButtonText, Action retryAction,
                                         Action closeAction)
    : retryTitle_(std::move(retryTitle)),
      retryButtonText_(std::move(retryButtonText)),
      retryAction_(std::move(retryAction)),
      closeAction_(std::move(closeAction)) {
  setBackgroundColor(ui::Color::black());

  symbolView_ = ui::View::make<WebViewRetrySymbolView>("wifi.slash", ui::Color::white(0.7));
  addSubview(symbolView_);
  titleLabel_ = ui::View::make<ui::Label>(retryTitle_);
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setAlignment(ui::TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  addSubview(titleLabel_);

  retryButton_ = ui::View::make<ui::Button>(retryButtonText_);
  retryButton_->setTitleColor(ui::Color::whiteColor());
  retryButton_->setBackgroundColor(ui::Color::white(0.3));
  retryButton_->layer().setCornerRadius(30);
  retryButton_->setContentInsets({20, 40, 20, 40});
  // The buttons are the overlay's own subviews and go with it, so their actions name it plainly.
  auto* self = this;
  retryButton_->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control&) { self->onRetry(); });
  addSubview(retryButton_);

  if (closeAction_) {
    closeButton_ = ui::View::make<WebViewRetryCloseButton>();
    closeButton_->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control&) { self->onClose(); });
    addSubview(closeButton_);
  }
}

void WebViewRetryOverlay::onRetry() {
  if (retryAction_) retryAction_();
}

void WebViewRetryOverlay::onClose() {
  if (closeAction_) closeAction_();
}

void WebViewRetryOverlay::layoutSubviews() {
  View::layoutSubviews();
  const auto b = bounds();
  const auto safe = safeAreaLayoutGuide().layoutFrame();

  // The symbol over the message, the pair centred on both axes.
  const double labelWidth = std::max(0.0, b.width() - 2 * kCloseButtonMargin);
  const auto labelSize = titleLabel_->sizeThatFits({labelWidth, b.height()});
  const double stackHeight = kRetrySymbolSize + kRetryStackSpacing + labelSize.height;
  const double top = b.midY() - stackHeight / 2;
  symbolView_->setFrame({b.midX() - kRetrySymbolSize / 2, top, kRetrySymbolSize, kRetrySymbolSize});
  titleLabel_->setFrame(
      {b.midX() - labelSize.width / 2, top + kRetrySymbolSize + kRetryStackSpacing, labelSize.width, labelSize.height});

  const auto buttonSize = retryButton_->intrinsicContentSize();
  retryButton_->setFrame({b.midX() - buttonSize.width / 2, safe.maxY() - kRetryButtonBottomMargin - buttonSize.height,
                          buttonSize.width, buttonSize.height});
  if (closeButton_) {
    const auto closeSize = closeButton_->intrinsicContentSize();
    closeButton_->setFrame(
        {safe.minX() + kCloseButtonMargin, safe.minY() + kCloseButtonMargin, closeSize.width, closeSize.height});
  }
}

}  // namespace orvik
