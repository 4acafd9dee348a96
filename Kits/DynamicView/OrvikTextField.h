#pragma once
// The text-field element view. Its `style` says what the page reads from it: 0 the password,
// 1 the user name (plain), 2 the display name, 3 the e-mail address. The field is its own
// delegate until the slide takes over; the return key ends editing. Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <Platform/UI/Input/TextField.h>

#include <cstdint>

namespace orvik {

enum class OrvikTextFieldStyle : std::uint64_t { password = 0, plain = 1, displayName = 2, email = 3 };

class OrvikTextField : public platform::ui::TextField,
                       public platform::ui::TextFieldDelegate,
                       public AnimationProtocol {
 public:
  /// Makes a field that is its own delegate.
  static std::shared_ptr<OrvikTextField> make();

  OrvikTextFieldStyle style() const { return style_; }
  void setStyle(OrvikTextFieldStyle style) { style_ = style; }

  /// Ends editing and answers true.
  bool textFieldShouldReturn(platform::ui::TextField& field);
  bool shouldReturn(platform::ui::TextField& field) override { return textFieldShouldReturn(field); }

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  OrvikTextFieldStyle style_ = OrvikTextFieldStyle::plain;
};

}  // namespace orvik
