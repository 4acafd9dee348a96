/*
 * Builds a text whose tail is a coloured, underlined link and opens a URL when a tap lands on that
 * tail. Setup works out the link's range in characters, turns its start into a byte offset to cut
 * the text into runs, and keeps the range. The tap handler later tests the touched character's
 * index against that same range, so range and shown text must be set together.
 */
#include <DynamicView/OrvikLabel.h>

#include <DynamicView/OrvikOnboardingUtils.h>
#include <Platform/System/URLOpener.h>

namespace orvik {

namespace ui = platform::ui;

std::uint64_t characterCount(const std::string& text) {
  std::uint64_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void TOSLabel::setupLabelWithURL(std::optional<std::string> url, const std::string& baseString,
                                 const std::string& urlString, const std::optional<std::string>& urlColor) {
  tap_ = std::make_shared<ui::TapGestureRecognizer>();
  // The label owns the recognizer, so a strong capture would keep both alive for ever.
  // `shared_from_this` needs the label to be held by a shared pointer already.
  std::weak_ptr<TOSLabel> weak = std::static_pointer_cast<TOSLabel>(shared_from_this());
  tap_->addTarget([weak](ui::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->handleTapOnLabel(g);
  });
  url_ = std::move(url);
  baseString_ = baseString;
  urlString_ = urlString;

  ui::Color linkColor = ui::Color::rgb(0, 122, 255);
  // A long enough text without a readable digit, such as "#zzzzzz", also leaves the blue.
  if (urlColor && urlColor->size() >= 7)
    if (auto c = OrvikOnboardingUtils::UIColorFromHex(*urlColor)) linkColor = *c;

  setUserInteractionEnabled(true);
  ui::addGestureRecognizer(*this, tap_);

  std::string shown = baseString;
  if (const auto at = shown.find("%@"); at != std::string::npos) shown.replace(at, 2, urlString);

  const std::uint64_t total = characterCount(shown);
  // Capped so that the unsigned subtraction below cannot wrap when the format has no "%@" and is
  // shorter than the link. "Read %@" with "Terms" shows 10 characters and gives the range {5, 5}.
  const std::uint64_t linkLength = std::min(characterCount(urlString), total);
  urlRange_ = {total - linkLength, linkLength};
  // The link's first byte: walk `location` characters in.
  std::size_t split = 0;
  // Stops on the lead byte of the link's first character, never inside one; with an empty link it
  // runs to the end of the text.
  for (std::uint64_t seen = 0; split < shown.size(); ++split) {
    if ((static_cast<unsigned char>(shown[split]) & 0xC0) != 0x80) {
      if (seen == urlRange_.location) break;
      ++seen;
    }
  }
  ui::TextStyle s = style();
  s.alignment = ui::TextAlignment::Justified;
  s.lineLimit = 0;
  setStyle(s);
  std::vector<ui::TextRun> runs;
  if (split > 0) runs.push_back(ui::TextRun{.text = shown.substr(0, split)});
  ui::TextRun link{.text = shown.substr(split)};
  link.color = linkColor;
  link.underline = true;
  link.underlineColor = linkColor;
  runs.push_back(std::move(link));
  setAttributedText(std::move(runs));
}

void TOSLabel::handleTapOnLabel(ui::GestureRecognizer& tap) {
  if (!didTapAttributedTextInLabel(tap.locationIn(this), *this, urlRange_)) return;
  if (url_) platform::system::URLOpener::shared().open(*url_);
}

bool didTapAttributedTextInLabel(ui::Point location, const ui::Label& label, TextCharacterRange range) {
  const ui::Rect b = label.bounds();
  const ui::TextLayout layout = label.textLayout({b.width(), b.height()});
  const ui::Rect used = layout.usedRect();
  const ui::Point offset{(b.width() - used.width()) * 0.5 - used.minX(),
                         (b.height() - used.height()) * 0.5 - used.minY()};
  const auto index = layout.characterIndexAtPoint({location.x - offset.x, location.y - offset.y});
  // The end is exclusive: {5, 5} accepts indices 5 to 9. A point that yields no index is a miss.
  return index && range.location <= *index && *index < range.location + range.length;
}

}  // namespace orvik
