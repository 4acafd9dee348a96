#pragma once
// The settings of labels, text fields and the terms label, and how they dress their views.
#include <DynamicView/TypeParameters.h>

#include <cstdint>
#include <optional>
#include <string>

namespace orvik {

class OrvikLabel;
class OrvikTextField;
class TOSLabel;

class LabelTypeParameter : public TypeParameters {
 public:
  explicit LabelTypeParameter(const nlohmann::json& json);

  std::optional<std::string> text, fontColor, alignment, fontType, systemFontWeight, systemFontStyle, otherFontName,
      capitalization;
  std::int32_t fontSize = 0;
  bool isUnderlined = false;
  bool isStrikedThrough = false;

  void setupLabel(OrvikLabel& label) const;
  /// `text` after the capitalization rule ("uppercase", "lowercase", "capitalized").
  std::string casedText() const;
};

class TextFieldTypeParameter : public LabelTypeParameter {
 public:
  explicit TextFieldTypeParameter(const nlohmann::json& json);
  /// "password", "display_name", "email"; anything else is the plain field.
  std::optional<std::string> textfield_style;

  void setupLabel(OrvikTextField& field) const;
};

class TOSTypeParameters : public LabelTypeParameter {
 public:
  /// The link text; the notice of the renderer's own that ends with it.
  static constexpr const char* kLinkText = "Privacy Policy & Terms of Use";
  static constexpr const char* kNoticeFormat = "By continuing, you confirm that you have read and accept our %@";

  explicit TOSTypeParameters(const nlohmann::json& json);
  std::optional<std::string> url, urlColor;

  void setupLabel(TOSLabel& label) const;
};

}  // namespace orvik
