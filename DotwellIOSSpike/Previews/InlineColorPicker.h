#pragma once
// `InlineColorPicker`: the compact hue–saturation–value control bound to one `RGBA32`: a
// saturation/value square (white to the hue across, darkening to black downwards) above a hue
// bar. It fills the frame its caller gives it (the square takes what the 22-point bar and the
// 15-point gap leave).
//
// The control keeps its own hue, saturation and value and writes the bound colour from them on
// every drag step, always opaque. It reads the bound colour once, when it first shows (or when
// the colour first changes, whichever comes first): later outside changes do not move its
// markers, and its own writes never feed back into its model, so a grey keeps its hue while the
// user drags through it.
//
// `Triangle`: a shape with its apex at the top centre and its base along the bottom edge (the
// pointer of the new-draft sheet's size bubble).
//
// Built and used on the main loop; the colour helpers are pure functions (any thread).
#include <Editor/Engine/RGBA32.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>

#include <vector>

namespace dotwell {

struct InlineColorPicker : platform::ui::decl::View<InlineColorPicker> {
  platform::ui::decl::Binding<RGBA32> color;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::State<double> hue{0.0};
  platform::ui::decl::State<double> sat{0.0};
  platform::ui::decl::State<double> val{1.0};
  platform::ui::decl::State<bool> seeded{false};

  explicit InlineColorPicker(platform::ui::decl::Binding<RGBA32> color) : color(std::move(color)) {}

  /// The colour of hue `h` at full saturation and value, on 8-bit channels; h and h + 1 agree.
  static RGBA32 hueColor(double h);
  /// `hueColor` at h = 0, 1/12 … 12/12: thirteen colours from red round to red.
  static std::vector<RGBA32> hueStops();
  /// The opaque colour of hue, saturation and value by the standard sector formula, each channel
  /// rounded half away from zero and clamped to 0 … 255.
  static RGBA32 colorFromHSV(double hue, double saturation, double value);

  /// Writes the bound colour from the control's hue, saturation and value.
  void commitHSV() const;
  /// Takes hue, saturation and value from the bound colour, once.
  void seedIfNeeded() const;

  platform::ui::decl::AnyView body() const;
};

struct Triangle : platform::ui::decl::ShapeMethods<Triangle> {
  platform::ui::Path path(const platform::ui::Rect& r) const;
};

}  // namespace dotwell
