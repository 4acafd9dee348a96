#pragma once
// The pixel editor's colour picker panel: the colour being edited in a bar across the header,
// the inline hue–saturation–value control, an OK button that hands the colour back, and, as the
// request allows, a delete button (for a colour no cell uses) and a merge row of the palette's
// other colours (for a colour in use: a tap moves its cells to that colour). Every outcome calls
// the request's action, then `onClose`; the close button and the backdrop only close. The panel
// never changes the palette itself.
//
// Built and used on the main loop.
#include <Editor/Engine/ColorPickerRequest.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <string>

namespace dotwell {

struct ColorPickerPanelView : platform::ui::decl::View<ColorPickerPanelView> {
  ColorPickerRequest request;
  std::function<void()> onClose;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;
  platform::ui::decl::State<RGBA32> current;

  ColorPickerPanelView(ColorPickerRequest request, std::function<void()> onClose)
      : request(std::move(request)), onClose(std::move(onClose)), current(this->request.initial) {}

  /// The merge title: every "{0}" of the localised text replaced by the count in decimal.
  static std::string mergeTitle(const std::string& localized, std::int64_t usageCount);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
