#include <DynamicView/LabelTypeParameter.h>

#include <DynamicView/OrvikLabel.h>
#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/PageDataReading.h>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <map>

namespace orvik {

namespace ui = platform::ui;

namespace {

enum class CaseMapping { upper, lower, title };

std::string mapCase(const std::string& text, CaseMapping mapping) {
  std::string out;
  out.reserve(text.size());
  bool wordStart = true;
  std::size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                    static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    if (n <= 0) {  // invalid byte: kept as it is
      out += text[i++];
      continue;
    }
    i += static_cast<std::size_t>(n);
    utf8proc_int32_t mapped = cp;
    if (mapping == CaseMapping::upper) mapped = utf8proc_toupper(cp);
    if (mapping == CaseMapping::lower) mapped = utf8proc_tolower(cp);
    if (mapping == CaseMapping::title) mapped = wordStart ? utf8proc_totitle(cp) : utf8proc_tolower(cp);
    const auto category = utf8proc_category(cp);
    const bool letterOrDigit = (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
                               (category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO) ||
                               (category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME);
    wordStart = !letterOrDigit;
    utf8proc_uint8_t buffer[4];
    const auto written = utf8proc_encode_char(mapped, buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
  }
  return out;
}

std::optional<ui::TextAlignment> alignmentOf(const std::optional<std::string>& text) {
  if (text == "center") return ui::TextAlignment::Center;
  if (text == "left") return ui::TextAlignment::Leading;
  if (text == "right") return ui::TextAlignment::Trailing;
  return std::nullopt;
}

// The font rule; none leaves the view's font as it is.
std::optional<ui::Font> fontOf(const LabelTypeParameter& p) {
  const double size = p.fontSize;
  if (p.fontType == "system") {
    static const std::map<std::string, ui::FontWeight> weights{
        {"black", ui::FontWeight::Black},          {"bold", ui::FontWeight::Bold},
        {"heavy", ui::FontWeight::Heavy},          {"light", ui::FontWeight::Light},
        {"medium", ui::FontWeight::Medium},        {"regular", ui::FontWeight::Regular},
        {"semibold", ui::FontWeight::Semibold},    {"thin", ui::FontWeight::Thin},
        {"ultralight", ui::FontWeight::UltraLight}};
    if (p.systemFontWeight)
      if (auto it = weights.find(*p.systemFontWeight); it != weights.end())
        return ui::Font::system(size, it->second, false);
    if (p.systemFontStyle == "bold") return ui::Font::system(size, ui::FontWeight::Bold, false);
    ui::Font font = ui::Font::system(size, ui::FontWeight::Regular, false);
    if (p.systemFontStyle == "italic") font.italic = true;
    return font;
  }
  if (p.fontType == "other") {
    if (p.otherFontName && ui::FontRegistry::isAvailable(*p.otherFontName))
      return ui::Font::named(*p.otherFontName, size);
    return ui::Font::system(17, ui::FontWeight::Regular, false);  // the platform's default label font
  }
  return std::nullopt;
}

ui::Color colorOrDefault(const std::optional<std::string>& text) {
  return OrvikOnboardingUtils::UIColorFromHex(text ? std::optional<std::string_view>(*text) : std::nullopt)
      .value_or(ui::Color::black());
}

}  // namespace

LabelTypeParameter::LabelTypeParameter(const nlohmann::json& json)
    : text(pagedata::text(json, "text")),
      fontColor(pagedata::text(json, "fontColor")),
      alignment(pagedata::text(json, "alignment")),
      fontType(pagedata::text(json, "fontType")),
      systemFontWeight(pagedata::text(json, "systemFontWeight")),
      systemFontStyle(pagedata::text(json, "systemFontStyle")),
      otherFontName(pagedata::text(json, "otherFontName")),
      capitalization(pagedata::text(json, "capitalization")),
      fontSize(pagedata::integer(json, "fontSize")),
      isUnderlined(pagedata::boolean(json, "isUnderlined")),
      isStrikedThrough(pagedata::boolean(json, "isStrikedThrough")) {}

std::string LabelTypeParameter::casedText() const {
  const std::string base = text.value_or("");
  if (capitalization == "uppercase") return mapCase(base, CaseMapping::upper);
  if (capitalization == "lowercase") return mapCase(base, CaseMapping::lower);
  if (capitalization == "capitalized") return mapCase(base, CaseMapping::title);
  return base;
}

void LabelTypeParameter::setupLabel(OrvikLabel& label) const {
  label.setNumberOfLines(0);
  if (auto a = alignmentOf(alignment)) label.setAlignment(*a);
  if (auto f = fontOf(*this)) label.setFont(*f);
  label.setTextColor(colorOrDefault(fontColor));
  const std::string shown = casedText();
  label.setText(shown);
  if (isUnderlined || isStrikedThrough) {
    ui::TextRun run{.text = shown};
    run.underline = isUnderlined;
    run.strikethrough = isStrikedThrough;
    label.setAttributedText({std::move(run)});
  }
}

TextFieldTypeParameter::TextFieldTypeParameter(const nlohmann::json& json)
    : LabelTypeParameter(json), textfield_style(pagedata::text(json, "textfield_style")) {}

void TextFieldTypeParameter::setupLabel(OrvikTextField& field) const {
  if (auto a = alignmentOf(alignment)) field.setTextAlignment(*a);
  if (auto f = fontOf(*this)) field.setFont(*f);
  if (textfield_style == "password" || textfield_style == "display_name") {
    field.setSecureTextEntry(true);
    field.setStyle(textfield_style == "password" ? OrvikTextFieldStyle::password : OrvikTextFieldStyle::displayName);
  } else {
    field.setKeyboardType(ui::KeyboardType::EmailAddress);
    field.setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    field.setAutocorrectionType(ui::TextAutocorrectionType::No);
    field.setStyle(textfield_style == "email" ? OrvikTextFieldStyle::email : OrvikTextFieldStyle::plain);
  }
  const ui::Color color = colorOrDefault(fontColor);
  field.setTextColor(color);
  field.setPlaceholder(casedText());
  field.setPlaceholderColor(color.withAlpha(0.22));
  field.setText("");
}

TOSTypeParameters::TOSTypeParameters(const nlohmann::json& json)
    : LabelTypeParameter(json), url(pagedata::text(json, "url")), urlColor(pagedata::text(json, "urlColor")) {}

void TOSTypeParameters::setupLabel(TOSLabel& label) const {
  LabelTypeParameter::setupLabel(label);
  label.setupLabelWithURL(url, kNoticeFormat, kLinkText, urlColor);
}

}  // namespace orvik
