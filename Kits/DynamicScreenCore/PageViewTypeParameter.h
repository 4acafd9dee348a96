#pragma once
// The kind-specific settings of a page view, under its "typeParameters": the base (no keys) and
// the members for images, videos, checkboxes, page indicators, custom views, web views and
// labels. The page view's type picks the member when a page is read; no type tag is written.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

class PageViewTypeParameter {
 public:
  virtual ~PageViewTypeParameter() = default;
  /// The base writes an empty object.
  virtual nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;
  /// The base reads nothing: any object is accepted and its content ignored.
  static std::shared_ptr<PageViewTypeParameter> fromJson(const nlohmann::json& json);
};

class PageViewImageTypeParameter final : public PageViewTypeParameter {
 public:
  std::string imageName;
  std::optional<std::string> tintColor;
  std::string contentMode;
  bool isOverridden = true;
  /// Scale to URL text; keys are integers that fit 64 bits.
  std::optional<std::map<std::int64_t, std::string>> iPhoneURLs;
  std::optional<std::map<std::int64_t, std::string>> iPadURLs;

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewImageTypeParameter> fromJson(const nlohmann::json& json);
};

class PageViewVideoTypeParameter final : public PageViewTypeParameter {
 public:
  std::string videoFileName;
  std::optional<std::string> videoURL;
  std::int64_t loop = -1;
  std::string contentMode;
  bool isOverridden = true;

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewVideoTypeParameter> fromJson(const nlohmann::json& json);
};

class PageViewCheckBoxTypeParameters final : public PageViewTypeParameter {
 public:
  std::string imageSelected;
  std::string imageUnselected;
  std::string action;

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewCheckBoxTypeParameters> fromJson(const nlohmann::json& json);
};

class PageViewPageIndicatorTypeParameters final : public PageViewTypeParameter {
 public:
  std::optional<std::string> style;

  /// "style" is always written, as null when there is none.
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewPageIndicatorTypeParameters> fromJson(const nlohmann::json& json);
};

class PageViewCustomViewTypeParameters final : public PageViewTypeParameter {
 public:
  std::string id;                               // "id"
  std::vector<std::string> navigation_targets;  // "navigationTargetList"

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewCustomViewTypeParameters> fromJson(const nlohmann::json& json);
};

class PageViewWebViewTypeParameters final : public PageViewTypeParameter {
 public:
  std::string url;                              // a well-formed URL text
  std::vector<std::string> navigation_targets;  // "navigationTargetList"

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewWebViewTypeParameters> fromJson(const nlohmann::json& json);
};

/// Labels, terms-of-service texts and text fields.
class PageViewLabelTypeParameter final : public PageViewTypeParameter {
 public:
  std::string text;
  std::optional<std::string> translation_key;
  std::string fontColor;
  double fontSize = 0;
  std::string alignment;
  bool isUnderlined = false;
  bool isStrikedThrough = false;
  std::string fontType;
  std::optional<std::string> systemFontWeight;
  std::optional<std::string> systemFontStyle;
  std::optional<std::string> otherFontName;
  std::optional<std::string> capitalization;
  std::optional<std::string> url;
  bool isOverriden = true;  // spelt with one "d", as the files spell it
  std::optional<std::string> textfield_style = std::string("plain");
  bool tool_isTos = false;
  std::optional<bool> isNameModified;  // "is_name_modified"

  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  static std::shared_ptr<PageViewLabelTypeParameter> fromJson(const nlohmann::json& json);
};

/// Whether `text` forms a URL: not empty, only the characters a URL may hold, valid escapes.
bool isWellFormedURLText(std::string_view text);

}  // namespace orvik
