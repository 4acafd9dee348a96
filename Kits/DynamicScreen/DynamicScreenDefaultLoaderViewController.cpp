/*
 * Drives the default loader's views through start, success and error. The retry button, error
 * label and close button are created on first need and then reused, so the code that adds them
 * checks whether they already sit in the root view before adding constraints. Touch actions are
 * registered once and look up the stored handler when tapped, which lets each new error or close
 * request swap the handler without touching the button. The load and close-button callbacks assert
 * that they run on the main loop.
 */
#include <DynamicScreen/DynamicScreenDefaultLoaderViewController.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Graphics/SystemSymbol.h>
#include <Platform/UI/Views/Constraint.h>

namespace orvik {

namespace ui = platform::ui;

namespace {

constexpr double kCloseSymbolSide = 20;

/// The close control: the "xmark" symbol in the system grey.
class LoaderCloseButton final : public ui::Button {
 public:
  // Centres the symbol in whatever size the button has. In the 44 by 44 button used below, the
  // middle is 22, so the symbol starts at 22 - 10 = 12 on both axes and the touch area reaches
  // well past the drawing.
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const auto b = bounds();
    const ui::Rect symbol{b.midX() - kCloseSymbolSide / 2, b.midY() - kCloseSymbolSide / 2, kCloseSymbolSide,
                          kCloseSymbolSide};
    ui::drawSystemSymbol(canvas, "xmark", symbol, ui::Color::rgb(142, 142, 147));
  }
  bool drawsContent() const override { return true; }
};

}  // namespace

DynamicScreenRetryButton::DynamicScreenRetryButton() {
  // The button is placed by constraints in `onLoadError`, so the automatic ones are turned off.
  setTranslatesAutoresizingMaskIntoConstraints(false);
  setTitle("Retry");
  setTitleColor(ui::Color::whiteColor());
  setFont(ui::Font::system(22, ui::FontWeight::Bold, false));
  setBackgroundColor(retryBackgroundColor());
  setClipsToBounds(true);
  layer().setCornerRadius(5);
}

const ui::Color& DynamicScreenRetryButton::retryBackgroundColor() {
  static const ui::Color color = ui::Color::rgb(50, 85, 244);
  return color;
}

void DynamicScreenRetryButton::stateDidChange() {
  Button::stateDidChange();
  if (!hasBackground_) return;
  // Starts from the current background, so a colour set later keeps its hue; only the alpha
  // changes, to 0.7 while pressed and back to 1.0, which replaces any alpha the colour had of its
  // own.
  auto colour = backgroundColor();
  colour.alpha = isHighlighted() ? 0.7 : 1.0;
  setBackgroundColor(colour);
}

// The indicator exists from construction, so the accessor and the load callbacks can use it before
// the view has loaded.
DynamicScreenDefaultLoaderViewController::DynamicScreenDefaultLoaderViewController()
    : loader_(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Large)) {
  loader_->setHidesWhenStopped(true);
  loader_->setTranslatesAutoresizingMaskIntoConstraints(false);
}

void DynamicScreenDefaultLoaderViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::black());
  view()->addSubview(loader_);
  ui::Constraint::activate({
      loader_->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
      loader_->centerYAnchor().constraintEqualTo(view()->centerYAnchor()),
  });
  // Spins as soon as the view loads, without waiting for `onLoadStarted`.
  loader_->startAnimating();
}

void DynamicScreenDefaultLoaderViewController::onLoadStarted() {
  platform::assertOnMainLoop();
  loader_->startAnimating();
  // The button is only hidden, which keeps its constraints and touch action for the next error.
  // The label leaves the view instead, so `onLoadError` has to add it and its constraints again.
  if (didShowRetryButton_ && retryButton_) retryButton_->setHidden(true);
  if (didShowErrorLabel_ && errorLabel_) errorLabel_->removeFromSuperview();
}

// Runs the completion at once, after stopping the indicator; an empty one is skipped. Taking the
// loader off the screen is left to the caller.
void DynamicScreenDefaultLoaderViewController::onLoadSuccessWithCompletion(std::function<void()> completion) {
  platform::assertOnMainLoop();
  loader_->stopAnimating();
  if (completion) completion();
}

// The button must be in the view before the label, because the label's top is tied to the button's
// bottom.
void DynamicScreenDefaultLoaderViewController::onLoadError(std::exception_ptr error,
                                                           std::function<void()> retryAction) {
  platform::assertOnMainLoop();
  retryActionHandler_ = std::move(retryAction);
  const auto& root = view();
  if (!retryButton_) retryButton_ = std::make_shared<DynamicScreenRetryButton>();
  // From the second error on, the button is already in the root view and only needs showing.
  // Adding the action again here would run the retry handler twice for one tap.
  if (retryButton_->superview() == root.get()) {
    retryButton_->setHidden(false);
  } else {
    root->addSubview(retryButton_);
    ui::Constraint::activate({
        retryButton_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        retryButton_->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        retryButton_->widthAnchor().constraintEqualToConstant(150),
        retryButton_->heightAnchor().constraintEqualToConstant(60),
    });
    // The controller owns the button and the button owns this closure, so a strong capture would
    // keep both alive forever.
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    retryButton_->addAction(ui::ControlEvent::TouchUpInside, [weakSelf](ui::Control&) {
      if (auto self = std::static_pointer_cast<DynamicScreenDefaultLoaderViewController>(weakSelf.lock())) {
        self->retryAction();
      }
    });
    didShowRetryButton_ = true;
  }
  if (!errorLabel_) {
    errorLabel_ = std::make_shared<ui::Label>();
    errorLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    errorLabel_->setFont(ui::Font::system(10, ui::FontWeight::Thin, false));
    errorLabel_->setAlignment(ui::TextAlignment::Center);
    errorLabel_->setNumberOfLines(0);
    // Readable on the black background.
    errorLabel_->setTextColor(ui::Color::whiteColor());
  }
  // Set on each error, so a reused label shows the latest text.
  errorLabel_->setText(platform::describeError(error));
  if (errorLabel_->superview() != root.get()) {
    root->addSubview(errorLabel_);
    // A leading margin of 8 together with the centring also fixes the right margin at 8: in a view
    // 390 wide the label is 374 wide, and longer text wraps.
    ui::Constraint::activate({
        errorLabel_->topAnchor().constraintEqualTo(retryButton_->bottomAnchor(), 8),
        errorLabel_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 8),
        errorLabel_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
    });
  }
  didShowErrorLabel_ = true;
}

void DynamicScreenDefaultLoaderViewController::showCloseButtonWithCloseAction(std::function<void()> closeAction) {
  platform::assertOnMainLoop();
  // Replaced on each call, even when the button is already showing.
  closeCompletion_ = std::move(closeAction);
  if (!closeButton_) {
    closeButton_ = std::make_shared<LoaderCloseButton>();
    closeButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    closeButton_->addAction(ui::ControlEvent::TouchUpInside, [weakSelf](ui::Control&) {
      if (auto self = std::static_pointer_cast<DynamicScreenDefaultLoaderViewController>(weakSelf.lock())) {
        self->closeAction();
      }
    });
  }
  const auto& root = view();
  if (closeButton_->superview() != root.get()) {
    root->addSubview(closeButton_);
    // With the 3-point offset and the 12 points around the symbol, the drawing starts 15 points
    // inside the safe area.
    ui::Constraint::activate({
        closeButton_->leftAnchor().constraintEqualTo(root->safeAreaLayoutGuide().leftAnchor(), 3),
        closeButton_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 3),
        closeButton_->widthAnchor().constraintEqualToConstant(44),
        closeButton_->heightAnchor().constraintEqualToConstant(44),
    });
  }
  didShowCloseButton_ = true;
}

void DynamicScreenDefaultLoaderViewController::retryAction() {
  if (retryActionHandler_) retryActionHandler_();
}

// The handler is kept after the call, so another tap runs it again.
void DynamicScreenDefaultLoaderViewController::closeAction() {
  if (closeCompletion_) closeCompletion_();
}

}  // namespace orvik
