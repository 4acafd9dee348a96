/*
 * Collects actions and text fields, builds one button per action when the view loads, and lays
 * them out as a centred alert or a bottom sheet. Buttons and actions share indices, so the actions
 * must be complete before the view loads. A tap goes through performAction to close, and the
 * action's handler runs only once the alert is gone. The alert appears either in a window of its
 * own, made by show, or presented by another controller, and close handles both. A dismissing flag
 * keeps a second tap or close from starting while one is under way.
 */
#include <Platform/UI/Input/AlertController.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

namespace {

constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 30;
constexpr double kPadding = 16;
constexpr double kSheetMargin = 8;
const Color kDim = Color::black().withAlpha(0.4);
const Color kCard = Color::white(0.97);
const Color kSeparator = Color::white(0.8);
const Color kTint = Color::rgb(0, 122, 255);
const Color kDestructive = Color::rgb(255, 59, 48);

}  // namespace

// The dimmed full-screen root; it lays out the card and, for action sheets, turns a tap on the
// dimmed area into the cancel action.
class AlertController::RootView : public View, public Responder {
 public:
  // The owner is held by plain reference, so this view must not be used after its controller is
  // gone.
  explicit RootView(AlertController& owner) : owner_(owner) {}
  std::shared_ptr<View> card = View::make();
  std::shared_ptr<View> cancelCard = View::make();
  std::shared_ptr<Label> title = View::make<Label>();
  std::shared_ptr<Label> message = View::make<Label>();
  std::vector<std::shared_ptr<View>> separators;

  void layoutSubviews() override {
    View::layoutSubviews();
    owner_.layoutCard();
  }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    if (owner_.style_ != AlertStyle::ActionSheet || touches.empty()) return;
    const auto& actions = owner_.actions_;
    // A sheet without a cancel action ignores the tap, and performAction still refuses a disabled
    // one.
    const auto it = std::find_if(actions.begin(), actions.end(),
                                 [](const AlertAction& a) { return a.style == AlertActionStyle::Cancel; });
    if (it != actions.end()) owner_.performAction(static_cast<std::size_t>(it - actions.begin()));
  }

 private:
  AlertController& owner_;
};

AlertController::AlertController(std::string title, std::string message, AlertStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

AlertController::~AlertController() = default;

// Layout keeps a single slot for a sheet's cancel button, hence the limit of one. A rejected
// action leaves the list unchanged.
void AlertController::addAction(AlertAction action) {
  if (action.style == AlertActionStyle::Cancel &&
      std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a.style == AlertActionStyle::Cancel; }))
    throw std::logic_error("AlertController: only one cancel action is allowed");
  actions_.push_back(std::move(action));
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertStyle::Alert) throw std::logic_error("AlertController: text fields are for alerts only");
  auto field = View::make<TextField>();
  field->setFont(Font::system(13));
  field->setBackgroundColor(Color::whiteColor());
  field->layer().setCornerRadius(5);
  field->layer().setBorderWidth(0.5);
  field->layer().setBorderColor(kSeparator);
  // Runs after the defaults, so the caller's settings win.
  if (configure) configure(*field);
  textFields_.push_back(std::move(field));
}

// The action must already have been added. The choice is read when the buttons are built, so it
// has to be made before the view loads; none clears it.
void AlertController::setPreferredAction(std::optional<std::size_t> index) {
  if (index && *index >= actions_.size()) throw std::out_of_range("AlertController: no such action");
  preferredAction_ = index;
}

// Gives null for an index out of range and for every index until the view has loaded.
Button* AlertController::buttonForAction(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

void AlertController::loadView() {
  const auto& d = DeviceProfile::current();
  auto root = View::make<RootView>(*this);
  root->setFrame({0, 0, d.screenWidth, d.screenHeight});
  root->setBackgroundColor(kDim);
  for (auto* card : {root->card.get(), root->cancelCard.get()}) {
    card->setBackgroundColor(kCard);
    card->layer().setCornerRadius(14);
    card->layer().setCornerCurve(CornerCurve::Continuous);
    card->setClipsToBounds(true);
  }
  root->addSubview(root->card);
  const bool sheet = style_ == AlertStyle::ActionSheet;
  TextStyle titleStyle;
  titleStyle.font = Font::system(sheet ? 13 : 17, FontWeight::Semibold);
  titleStyle.color = sheet ? Color::white(0.45) : Color::black();
  titleStyle.alignment = TextAlignment::Center;
  root->title->setStyle(titleStyle);
  root->title->setText(title());
  TextStyle messageStyle = titleStyle;
  messageStyle.font = Font::system(13);
  root->message->setStyle(messageStyle);
  root->message->setText(message_);
  root->card->addSubview(root->title);
  root->card->addSubview(root->message);
  for (const auto& f : textFields_) root->card->addSubview(f);
  // Starting from empty keeps button i matched to action i if the view is loaded again.
  buttons_.clear();
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const AlertAction& a = actions_[i];
    auto button = View::make<Button>(a.title);
    const bool bold = a.style == AlertActionStyle::Cancel || preferredAction_ == i;
    button->setFont(Font::system(17, bold ? FontWeight::Semibold : FontWeight::Regular));
    button->setTintColor(a.style == AlertActionStyle::Destructive ? kDestructive : kTint);
    button->setEnabled(a.enabled);
    button->setAccessibilityLabel(a.title);
    // The controller holds the button, so a strong pointer in the button's callback would form a
    // cycle and keep both alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addAction(ControlEvent::TouchUpInside, [weak, i](Control&) {
      if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) self->performAction(i);
    });
    // The second card joins the view tree only for a sheet that has a cancel action.
    const bool separateCancel = sheet && a.style == AlertActionStyle::Cancel;
    if (separateCancel) {
      root->addSubview(root->cancelCard);
      root->cancelCard->addSubview(button);
    } else {
      root->card->addSubview(button);
    }
    buttons_.push_back(std::move(button));
  }
  setView(root);
}

// Works down the card with y as the running height, then places the finished card on the screen.
// Running it again gives the same result, because it sets every frame afresh and replaces the
// separators.
void AlertController::layoutCard() {
  auto* root = dynamic_cast<RootView*>(view().get());
  if (!root) return;
  const Rect screen = root->bounds();
  const bool sheet = style_ == AlertStyle::ActionSheet;
  const double width = sheet ? screen.width() - 2 * kSheetMargin : kAlertWidth;
  const double inner = width - 2 * kPadding;
  // Without a title, a message or a field there is no header: the first action starts the card,
  // with no empty row and no separator above it.
  const bool header = !root->title->text().empty() || !root->message->text().empty() || !textFields_.empty();
  double y = header ? kPadding : 0;
  for (auto* label : {root->title.get(), root->message.get()}) {
    if (label->text().empty()) {
      label->setFrame({});
      continue;
    }
    const Size s = label->sizeThatFits({inner, 0});
    label->setFrame({kPadding, y, inner, s.height});
    y += s.height + 4;
  }
  for (const auto& f : textFields_) {
    y += 4;
    f->setFrame({kPadding, y, inner, kFieldHeight});
    y += kFieldHeight;
  }
  // Takes back the 4-point gap left after a label. A lone title 20 high gives 16 + 20 + 4 + 12 =
  // 52, which is 16 points above and below it.
  if (header) y += kPadding - 4;
  // Lines from the previous pass are removed first, or they would pile up with each layout.
  for (const auto& s : root->separators) s->removeFromSuperview();
  root->separators.clear();
  auto separator = [&](View& parent, const Rect& r) {
    // Only a hairline at the top is skipped; the upright divider between two buttons is 44 high
    // and is drawn even when y is 0.
    if (r.y() <= 0 && r.height() < 1) return;  // the card's own edge needs no line
    auto line = View::make(r);
    line->setBackgroundColor(kSeparator);
    line->setUserInteractionEnabled(false);
    parent.addSubview(line);
    root->separators.push_back(std::move(line));
  };
  std::vector<std::size_t> inCard;
  std::optional<std::size_t> sheetCancel;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (sheet && actions_[i].style == AlertActionStyle::Cancel) {
      sheetCancel = i;
    } else {
      inCard.push_back(i);
    }
  }
  // Exactly two alert actions sit side by side in the order they were added, whichever is the
  // cancel action. One, or three and more, are stacked, as are a sheet's.
  if (!sheet && inCard.size() == 2) {
    separator(*root->card, {0, y, width, 0.5});
    buttons_[inCard[0]]->setFrame({0, y, width / 2, kButtonHeight});
    buttons_[inCard[1]]->setFrame({width / 2, y, width / 2, kButtonHeight});
    separator(*root->card, {width / 2, y, 0.5, kButtonHeight});
    y += kButtonHeight;
  } else {
    // Stacked, with an alert's cancel action last.
    std::stable_sort(inCard.begin(), inCard.end(), [&](std::size_t a, std::size_t b) {
      // Other pairs compare as equal, so they keep their order: Cancel, Delete, Save becomes
      // Delete, Save, Cancel. Only indices move, so each button keeps its own action.
      return actions_[a].style != AlertActionStyle::Cancel && actions_[b].style == AlertActionStyle::Cancel;
    });
    for (std::size_t i : inCard) {
      separator(*root->card, {0, y, width, 0.5});
      buttons_[i]->setFrame({0, y, width, kButtonHeight});
      y += kButtonHeight;
    }
  }
  const double cardHeight = y;
  if (sheet) {
    // A sheet is placed from the bottom up. On a screen 800 high with a bottom inset of 34, the
    // cancel card spans 722 to 766 and the main card ends at 714, leaving a gap of 8.
    double bottom = screen.maxY() - std::max(kSheetMargin, DeviceProfile::current().safeArea.bottom);
    if (sheetCancel) {
      root->cancelCard->setFrame({kSheetMargin, bottom - kButtonHeight, width, kButtonHeight});
      buttons_[*sheetCancel]->setFrame({0, 0, width, kButtonHeight});
      bottom -= kButtonHeight + kSheetMargin;
    }
    root->card->setFrame({kSheetMargin, bottom - cardHeight, width, cardHeight});
  } else {
    root->card->setFrame({screen.midX() - width / 2, screen.midY() - cardHeight / 2, width, cardHeight});
  }
}

// Must be called on an object held by a shared pointer. If the alert is already up, the call does
// nothing and the completion is not called.
void AlertController::show(bool animated, std::function<void()> completion) {
  assertOnMainLoop();
  if (window_ || presentingViewController()) return;
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(WindowLevel::alert);
  // The window holds this controller and the controller holds the window, so the alert stays alive
  // without another owner until close breaks the loop.
  window_->setRootViewController(shared_from_this());
  window_->makeKeyAndVisible();
  if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
  if (!animated) {
    // Posted rather than called, so the completion runs after show has returned.
    if (completion) RunLoop::main().post(std::move(completion));
    return;
  }
  view()->setAlpha(0);
  View::animate(
      kFadeDuration, [this] { view()->setAlpha(1); },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

// A call made during a dismissal, or when the alert is not up, drops its completion. For
// performAction this means the handler does not run either.
void AlertController::close(bool animated, std::function<void()> completion) {
  assertOnMainLoop();
  if (dismissing_) return;
  for (const auto& f : textFields_) f->resignFirstResponder();
  if (presentingViewController()) {
    dismissing_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    dismiss(animated, [weak, completion = std::move(completion)] {
      if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) self->dismissing_ = false;
      if (completion) completion();
    });
    return;
  }
  if (!window_) return;
  dismissing_ = true;
  // Keeps the controller alive through the fade, since clearing the window's root may release the
  // last other reference.
  auto self = std::static_pointer_cast<AlertController>(shared_from_this());
  auto finish = [self, completion = std::move(completion)](bool) {
    // Emptying the member first means the alert no longer counts as shown by the time the
    // completion runs.
    if (auto w = std::exchange(self->window_, nullptr)) {
      w->setHidden(true);
      w->setRootViewController(nullptr);  // the window held this controller
    }
    // Cleared before the completion, so that code called from it does not find a dismissal still
    // under way.
    self->dismissing_ = false;
    if (completion) completion();
  };
  if (animated) {
    View::animate(
        kFadeDuration, [self] { self->view()->setAlpha(0); }, std::move(finish));
  } else {
    finish(true);
  }
}

// The dismissing check makes a second tap during the fade harmless: one showing runs one handler.
void AlertController::performAction(std::size_t index) {
  if (index >= actions_.size() || !actions_[index].enabled || dismissing_) return;
  auto self = std::static_pointer_cast<AlertController>(shared_from_this());
  close(true, [self, index] {
    // A copy, because the handler may add actions to this alert and the growing vector could move
    // the one being run.
    const AlertAction action = self->actions_[index];
    if (action.handler) action.handler(action);
  });
}

}  // namespace platform::ui
