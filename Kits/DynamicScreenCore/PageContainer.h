#pragma once
// What every page container publishes: its kind, orientation and status-bar style (with their
// integer values and texts) and the read-only interface the presenter and renderer use.
#include "DynamicScreenCore/Identifier.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

class Page;

enum class PageContainerType { singlePageContainer = 0, horizontalMultiPageContainer = 1 };
enum class Orientation { portrait = 0, landscape = 1, both = 2 };
enum class StatusBarStyle { undefined = 0, light = 1, dark = 2 };

// Text conversions; every comparison is exact and case-sensitive.
std::string_view toString(PageContainerType type);
std::optional<PageContainerType> pageContainerTypeFromString(std::string_view text);
std::string_view toString(Orientation orientation);
std::optional<Orientation> orientationFromString(std::string_view text);
/// "orientation_portrait" or "orientation_landscape". Throws std::logic_error for `both`,
/// which has no requirement text.
std::string_view requirementValue(Orientation orientation);
std::optional<Orientation> orientationFromRequirementValue(std::string_view text);
std::string_view toString(StatusBarStyle style);
/// "light" and "dark" give those styles; a missing or any other text gives `undefined`.
StatusBarStyle statusBarStyleFromString(const std::optional<std::string>& text);

/// Lookups by identifier go through this.
class PageContainerIdentifiable {
 public:
  virtual ~PageContainerIdentifiable() = default;
  virtual const PageContainerId& id() const = 0;
};

/// The read-only interface of every page container.
class PageContainer : public PageContainerIdentifiable {
 public:
  const platform::Uuid& rawIdValue() const { return id().rawValue; }
  virtual const std::string& title() const = 0;
  virtual Orientation orientation() const = 0;
  virtual const std::vector<std::string>& requirements() const = 0;
  virtual const std::vector<std::string>& capabilities() const = 0;
  virtual PageContainerType type() const = 0;
  /// Every page, in the order the container defines.
  virtual std::vector<std::shared_ptr<const Page>> allPages() const = 0;
  virtual const std::vector<std::string>& screenshotFileIds() const = 0;
};

}  // namespace orvik
