#pragma once
// Keys that share a tray: `EditorGroupContainer` draws one key-shaped tray (an unselected plain
// key's face, border and lip that never moves and takes no touches) under its content, and each
// `EditorSegmentKey` in it is only a glyph, blue while selected and dark grey otherwise, that
// sinks 2 points while pressed; the segment's whole frame takes touches. Sizes are design points.
//
// Built and used on the main loop.
#include <Editor/EditorKeyIcon.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct EditorSegmentKey : platform::ui::decl::View<EditorSegmentKey> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  EditorKeyIcon icon;
  double width;
  double height;
  bool selected;
  std::function<void()> action;

  EditorSegmentKey(EditorKeyIcon icon, double width, double height, bool selected, std::function<void()> action)
      : icon(std::move(icon)), width(width), height(height), selected(selected), action(std::move(action)) {}

  platform::ui::decl::AnyView body() const;
};

struct EditorGroupContainer : platform::ui::decl::View<EditorGroupContainer> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  double width;
  double height;
  platform::ui::decl::AnyView content;

  EditorGroupContainer(double width, double height, platform::ui::decl::AnyView content)
      : width(width), height(height), content(std::move(content)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
