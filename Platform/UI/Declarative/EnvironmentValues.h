#pragma once
// Values a view tree passes down to everything inside it (design scale, screen size, enabled
// flag, text styling, button styles, environment objects …). A key is a type with a `Value` and
// a `defaultValue()`:
//
//   struct AccentKey { using Value = Color; static Value defaultValue() { return Color::black(); } };
//   view.environment<AccentKey>(Color::rgb(28, 176, 246));
//   Environment<AccentKey> accent;   // a member of a view; read as *accent in body()
//
// A set of values is cheap to copy (shared, copied on write). Plain value; any thread.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Text.h>

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace platform::ui::decl {

class EnvironmentValues {
 public:
  template <typename K>
  typename K::Value get() const {
    if (const void* v = find(typeid(K))) return *static_cast<const typename K::Value*>(v);
    return K::defaultValue();
  }
  /// Setting the value a key already has leaves the values as they are (shared with the copies
  /// made before), so views below can tell that nothing changed (`sharesValuesWith`).
  template <typename K>
  void set(typename K::Value value) {
    if constexpr (std::equality_comparable<typename K::Value>) {
      if (const void* v = find(typeid(K)); v && *static_cast<const typename K::Value*>(v) == value) return;
    }
    if constexpr (std::equality_comparable<typename K::Value>) {
      setErased(typeid(K), std::make_shared<const typename K::Value>(std::move(value)),
                &equalValues<typename K::Value>);
    } else {
      setErased(typeid(K), std::make_shared<const typename K::Value>(std::move(value)));
    }
  }
  template <typename K>
  bool contains() const {
    return find(typeid(K)) != nullptr;
  }

  /// Whether both hold the very same values (one was copied from the other and neither set
  /// anything since): then they are equal. Others may be equal too.
  bool sharesValuesWith(const EnvironmentValues& other) const { return values_ == other.values_; }
  /// Whether both hold the same keys with equal values: shared ones, or ones of types that
  /// compare. A value that cannot be compared (a closure) is equal only to itself.
  bool holdsEqualValues(const EnvironmentValues& other) const;
  /// `other` where it holds equal values (so what is derived anew each update stays shared with
  /// what was handed down before), else this.
  const EnvironmentValues& sharedWith(const EnvironmentValues& other) const {
    return holdsEqualValues(other) ? other : *this;
  }

  /// Compares two values of one key's type.
  using Equals = bool (*)(const void*, const void*);
  const void* find(std::type_index key) const;
  void setErased(std::type_index key, std::shared_ptr<const void> value, Equals equals = nullptr);

 private:
  template <typename T>
  static bool equalValues(const void* a, const void* b) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
  }
  struct Entry {
    std::shared_ptr<const void> value;
    Equals equals = nullptr;
  };
  using Map = std::map<std::type_index, Entry>;
  std::shared_ptr<const Map> values_;
};

/// The layout factor views multiply their reference-point constants by (1 outside any root that
/// sets it).
struct DesignScaleKey {
  using Value = double;
  static Value defaultValue() { return 1.0; }
};
/// The measured size of the hosting root (375 × 812 outside any root that sets it).
struct ScreenSizeKey {
  using Value = Size;
  static Value defaultValue() { return {375, 812}; }
};
/// False inside `.disabled(true)`: buttons ignore taps, views may grey themselves.
struct IsEnabledKey {
  using Value = bool;
  static Value defaultValue() { return true; }
};

/// The appearance content is drawn for. Everything here draws light; a panel that must stay
/// light whatever its presenter asks sets it for its content.
enum class ColorScheme { Light, Dark };
struct ColorSchemeKey {
  using Value = ColorScheme;
  static Value defaultValue() { return ColorScheme::Light; }
};

enum class TextCase { Uppercase, Lowercase };

struct FontKey {
  using Value = std::optional<Font>;
  static Value defaultValue() { return std::nullopt; }
};
struct FontWeightKey {
  using Value = std::optional<FontWeight>;
  static Value defaultValue() { return std::nullopt; }
};
struct ForegroundColorKey {
  using Value = std::optional<Color>;
  static Value defaultValue() { return std::nullopt; }
};
struct TextCaseKey {
  using Value = std::optional<TextCase>;
  static Value defaultValue() { return std::nullopt; }
};
struct LineLimitKey {
  using Value = int;  // 0: no limit
  static Value defaultValue() { return 0; }
};
struct MinimumScaleFactorKey {
  using Value = double;
  static Value defaultValue() { return 1.0; }
};
struct MultilineTextAlignmentKey {
  using Value = TextAlignment;
  static Value defaultValue() { return TextAlignment::Leading; }
};

/// The font text draws with: the environment's font (else the rounded system font at 17), with
/// the environment's weight when one is set.
Font resolvedFont(const EnvironmentValues& env);
/// The colour of text, symbols and template images: the environment's foreground, else black.
Color resolvedForeground(const EnvironmentValues& env);

}  // namespace platform::ui::decl
