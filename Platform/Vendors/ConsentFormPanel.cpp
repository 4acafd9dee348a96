/*
 * Shows a consent form in its own window and reports the user's choice once through a callback.
 * The presenter creates a panel, puts it in a static list that keeps it alive, and calls show,
 * which builds a page with accept, reject and manage buttons. The first two go straight to finish;
 * the third replaces the page with a list of purposes whose toggles edit purposes_, and its save
 * button then calls finish. finish hides the window, takes the panel off the list and runs the
 * callback.
 */
#include <Platform/Vendors/ConsentFormPanel.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Window.h>

#include <array>

namespace platform::vendors {
namespace {

using namespace platform::ui;

// The order matters: entry i labels purposes_[i] and the button "consent.purpose." followed by i +
// 1. Moving an entry would attach its text to another purpose's flag.
constexpr std::array<const char*, 11> kConsentPurposeNames{
    "Store and/or access information on a device",
    "Use limited data to select advertising",
    "Create profiles for personalised advertising",
    "Use profiles to select personalised advertising",
    "Create profiles to personalise content",
    "Use profiles to select personalised content",
    "Measure advertising performance",
    "Measure content performance",
    "Understand audiences through statistics",
    "Develop and improve services",
    "Use limited data to select content",
};

const Color kConsentInk{0.13, 0.14, 0.2, 1};
const Color kConsentBlue{0.16, 0.42, 0.93, 1};

std::shared_ptr<Label> consentLabel(std::string text, double size, FontWeight weight, int lines) {
  TextStyle style;
  style.font = Font::system(size, weight);
  style.color = kConsentInk;
  auto label = std::make_shared<Label>(std::move(text), style);
  label->setNumberOfLines(lines);
  return label;
}

/// Panels on screen: each is kept until its answer.
std::vector<std::shared_ptr<ConsentFormPanel>>& liveConsentPanels() {
  // The list has no lock, so presenting and answering must happen on the same thread.
  static std::vector<std::shared_ptr<ConsentFormPanel>> panels;
  return panels;
}

}  // namespace

ScriptedConsentPlatform::Presenter ConsentFormPanel::presenter() {
  return [](std::shared_ptr<platform::ui::ViewController>, bool privacyOptions, Done done) {
    auto panel = std::make_shared<ConsentFormPanel>(privacyOptions, std::move(done));
    // The button actions hold only weak references, so without this entry the panel would be
    // destroyed as soon as the presenter returns.
    liveConsentPanels().push_back(panel);
    panel->show();
  };
}

ConsentFormPanel::ConsentFormPanel(bool privacyOptions, Done done)
    : privacyOptions_(privacyOptions), done_(std::move(done)) {}

Button* ConsentFormPanel::button(const std::string& identifier) const {
  // buttons_ keeps the first page's buttons after showPurposes has taken them off the card. The
  // superview check skips those, so "consent.accept" gives null once the purposes are shown. The
  // panel still owns the button returned.
  for (const auto& b : buttons_)
    if (b->accessibilityIdentifier() == identifier && b->superview()) return b.get();
  return nullptr;
}

// Needs a panel already owned by a shared_ptr: called from the constructor, weak_from_this would
// be empty and the buttons would do nothing.
void ConsentFormPanel::show() {
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(WindowLevel::alert + 2);
  window_->setBackgroundColor(Color{0, 0, 0, 0.45});
  window_->setAccessibilityIdentifier("consent.form");
  const Rect screen = window_->bounds();
  const double width = std::min(screen.size.width - 32, 420.0);
  card_ = std::make_shared<View>();
  card_->setBackgroundColor(Color::whiteColor());
  card_->sharedLayer()->setCornerRadius(16);
  // Centred across and 40 above the bottom edge, but never higher than 24 from the top. On a 390
  // by 844 screen the card is 358 wide, at x 16 and y 404.
  card_->setFrame(Rect{(screen.size.width - width) / 2, std::max(24.0, screen.size.height - 440), width, 400});
  window_->addSubview(card_);

  auto title = consentLabel(
      privacyOptions_ ? "Privacy options" : "Dotwell asks for your consent to use your personal data", 20,
      FontWeight::Bold, 3);
  title->setFrame(Rect{20, 20, width - 40, 60});
  auto body = consentLabel(
      "We and our partners store and access information on your device and process personal data, such as unique "
      "identifiers, to show personalised ads and measure them. You can accept, reject, or choose what you allow.",
      14, FontWeight::Regular, 8);
  body->setFrame(Rect{20, 88, width - 40, 156});
  card_->addSubview(title);
  card_->addSubview(body);

  const struct {
    const char* identifier;
    const char* title;
  } answers[] = {
      {"consent.accept", "Consent"}, {"consent.reject", "Do not consent"}, {"consent.purposes", "Manage options"}};
  // The buttons start at 256, 302 and 348, so the last ends at 388, inside the card's height of
  // 400.
  double y = 256;
  std::weak_ptr<ConsentFormPanel> weak = weak_from_this();
  for (const auto& answer : answers) {
    auto b = std::make_shared<Button>(answer.title);
    b->setAccessibilityIdentifier(answer.identifier);
    const bool primary = std::string(answer.identifier) == "consent.accept";
    b->setBackgroundColor(primary ? kConsentBlue : Color{0.93, 0.94, 0.97, 1});
    b->setTitleColor(primary ? Color::whiteColor() : kConsentBlue);
    b->sharedLayer()->setCornerRadius(10);
    b->setFrame(Rect{20, y, width - 40, 40});
    y += 46;
    const std::string id = answer.identifier;
    // The panel owns the button and the button owns this action, so a strong reference here would
    // form a cycle and the panel would never be freed.
    b->addAction(ControlEvent::TouchUpInside, [weak, id](Control&) {
      auto self = weak.lock();
      if (!self) return;
      if (id == "consent.accept")
        self->finish(ConsentChoice::acceptAll);
      else if (id == "consent.reject")
        self->finish(ConsentChoice::rejectAll);
      else
        self->showPurposes();
    });
    card_->addSubview(b);
    buttons_.push_back(b);
  }
  window_->makeKeyAndVisible();
}

void ConsentFormPanel::showPurposes() {
  // Loops over a copy, since removing a view changes the card's own list. The button whose action
  // is running here survives its removal because buttons_ still holds it.
  for (const auto& sub : std::vector<std::shared_ptr<View>>(card_->subviews())) sub->removeFromSuperview();
  const double width = card_->bounds().size.width;
  auto title = consentLabel("Choose what you allow", 18, FontWeight::Bold, 1);
  title->setFrame(Rect{20, 14, width - 40, 26});
  card_->addSubview(title);
  std::weak_ptr<ConsentFormPanel> weak = weak_from_this();
  constexpr double kRow = 30;
  for (std::size_t i = 0; i < kConsentPurposeNames.size(); ++i) {
    const double y = 48 + kRow * static_cast<double>(i);
    auto label = consentLabel("", 13, FontWeight::Regular, 1);
    label->setFrame(Rect{20, y, width - 40, kRow});
    // The whole row toggles the purpose.
    auto b = std::make_shared<Button>();
    b->setAccessibilityIdentifier("consent.purpose." + std::to_string(i + 1));
    b->setFrame(Rect{12, y, width - 24, kRow});
    // Holds the label by shared_ptr, so the toggle below can rewrite its text later. Any flag
    // other than '1' is shown as not allowed.
    const auto refresh = [i, label](char flag) {
      label->setText(std::string(flag == '1' ? "[x]  " : "[  ]  ") + kConsentPurposeNames[i]);
    };
    refresh(purposes_[i]);
    b->addAction(ControlEvent::TouchUpInside, [weak, i, refresh](Control&) {
      auto self = weak.lock();
      if (!self) return;
      // The flag changes at once, but it is reported only when finish runs.
      self->purposes_[i] = self->purposes_[i] == '1' ? '0' : '1';
      refresh(self->purposes_[i]);
    });
    card_->addSubview(label);
    card_->addSubview(b);
    buttons_.push_back(b);
  }
  auto save = std::make_shared<Button>("Confirm choices");
  save->setAccessibilityIdentifier("consent.save");
  save->setBackgroundColor(kConsentBlue);
  save->setTitleColor(Color::whiteColor());
  save->sharedLayer()->setCornerRadius(10);
  // With 11 rows of 30 the list ends at 378, so the button's top is 390 and the card's height
  // below comes to 450.
  const double saveTop = 48 + kRow * static_cast<double>(kConsentPurposeNames.size()) + 12;
  save->setFrame(Rect{20, saveTop, width - 40, 40});
  // The list needs more room than the first page.
  const Rect screen = window_->bounds();
  const double height = saveTop + 40 + 20;
  card_->setFrame(Rect{card_->frame().origin.x, std::max(24.0, screen.size.height - height - 40), width, height});
  save->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->finish(ConsentChoice::choosePurposes);
  });
  card_->addSubview(save);
  buttons_.push_back(save);
}

void ConsentFormPanel::finish(ConsentChoice choice) {
  // An empty done_ means the panel has already answered, so a second tap does nothing.
  if (!done_) return;
  // The callback is taken out before anything else, so a repeated call during the steps below
  // returns early.
  auto done = std::exchange(done_, nullptr);
  // Removing the panel from the list may drop its last other owner; this reference keeps purposes_
  // valid until the callback returns.
  auto keep = shared_from_this();
  window_->setHidden(true);
  std::erase(liveConsentPanels(), keep);
  // Runs last, when the window is hidden and the panel is off the list, so the callback can
  // present another form. The flags are passed with every choice, so after accept or reject they
  // are just what purposes_ held, and the choice is what tells them apart.
  done(choice, purposes_);
}

}  // namespace platform::vendors
