#pragma once
// The label element views: `OrvikLabel`, and `TOSLabel`, whose last words are a tappable link
// to the terms (it turns touches on; labels take none). `didTapAttributedTextInLabel` is the character hit test the link relies on.
// Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/TapGestureRecognizer.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

class OrvikLabel : public platform::ui::Label, public AnimationProtocol {
 public:
 protected:
  platform::ui::View& animatedView() override { return *this; }
};

/// A character range (location, length) in characters of the shown text.
struct TextCharacterRange {
  std::uint64_t location = 0;
  std::uint64_t length = 0;
  friend bool operator==(const TextCharacterRange&, const TextCharacterRange&) = default;
};

class TOSLabel : public OrvikLabel {
 public:
  /// `baseString` is a format with one "%@" that receives `urlString`; the link is taken to be
  /// the end of the shown text. The link colour is the colour text when it is at least 7
  /// characters long, else the platform's blue.
  void setupLabelWithURL(std::optional<std::string> url, const std::string& baseString, const std::string& urlString,
                         const std::optional<std::string>& urlColor);
  /// Opens the URL when the tap fell on the link.
  void handleTapOnLabel(platform::ui::GestureRecognizer& tap);

  const std::optional<std::string>& url() const { return url_; }
  const std::string& baseString() const { return baseString_; }
  const std::string& urlString() const { return urlString_; }
  TextCharacterRange URLRange() const { return urlRange_; }
  const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapgestureRecognizer() const { return tap_; }

 private:
  std::optional<std::string> url_;
  std::string baseString_;
  std::string urlString_;
  TextCharacterRange urlRange_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tap_;
};

/// Whether the character under `location` (in the label's bounds) lies in `range`: the label's
/// text laid out again in a container of the label's size, offset to where the used rectangle
/// is centred.
bool didTapAttributedTextInLabel(platform::ui::Point location, const platform::ui::Label& label,
                                 TextCharacterRange range);

/// The number of characters (code points) of a UTF-8 text.
std::uint64_t characterCount(const std::string& text);

}  // namespace orvik
