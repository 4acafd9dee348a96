#pragma once
// The Sign in with Apple button: a control drawn in the platform's three styles (white, white
// with an outline, black) with a settable corner radius; its touches send the usual control
// events. The kinds and styles carry the phone's numbers. Lives on the main run loop.
#include <Platform/UI/Input/Control.h>

namespace platform::vendors {

enum class AppleIDButtonType { SignIn = 0, Continue = 1, SignUp = 2 };
enum class AppleIDButtonStyle { White = 0, WhiteOutline = 1, Black = 2 };

class AppleSignInButton : public ui::Control {
 public:
  AppleSignInButton(AppleIDButtonType type, AppleIDButtonStyle style);

  AppleIDButtonType buttonType() const { return type_; }
  AppleIDButtonStyle buttonStyle() const { return style_; }
  /// 6 points until set.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  /// "Sign in with Apple", "Continue with Apple" or "Sign up with Apple".
  std::string title() const;

  ui::Size intrinsicContentSize() const override;
  void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;
  bool drawsContent() const override { return true; }

 private:
  AppleIDButtonType type_;
  AppleIDButtonStyle style_;
  double cornerRadius_ = 6;
};

}  // namespace platform::vendors
