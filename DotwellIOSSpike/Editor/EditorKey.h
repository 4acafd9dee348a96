#pragma once
// `EditorKey`: a free-standing key of the pixel editor: a rounded face (corner radius 12,
// continuous) on a darker lip, outlined by a border that also forms a 2-point band under the
// face, with the lip showing 2 points further below. While pressed the face, border and glyph
// sink 2 points and cover the lip exactly. The key is framed to its face (the band and lip reach
// below the frame, unclipped).
//
// Five colour schemes, the first that applies deciding: the undo style (enabled or disabled), a
// red or green tint, selected, plain. Only undo-style keys look different when disabled; every
// disabled key ignores touches.
//
// Built and used on the main loop.
#include <Editor/EditorKeyIcon.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <functional>
#include <optional>

namespace dotwell {

enum class EditorKeyTint { red, green };

struct EditorKeyColors {
  platform::ui::Color face, lip, border, glyph;
  friend bool operator==(const EditorKeyColors&, const EditorKeyColors&) = default;
};

/// What an EditorKey is besides its icon, size and action, written with designated initialisers
/// naming only what differs: `{.selected = true}`, `{.undoStyle = true, .enabled = canUndo}`.
struct EditorKeyStyle {
  std::optional<EditorKeyTint> tint = std::nullopt;
  bool undoStyle = false;
  bool enabled = true;
  bool selected = false;
};

struct EditorKey : platform::ui::decl::View<EditorKey> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  EditorKeyIcon icon;
  double width;
  double height;
  std::optional<EditorKeyTint> tint;
  bool undoStyle;
  bool enabled;
  bool selected;
  std::function<void()> action;

  EditorKey(EditorKeyIcon icon, double width, double height, EditorKeyStyle style, std::function<void()> action)
      : icon(std::move(icon)),
        width(width),
        height(height),
        tint(style.tint),
        undoStyle(style.undoStyle),
        enabled(style.enabled),
        selected(style.selected),
        action(std::move(action)) {}

  /// The colour scheme of a key in these states.
  static EditorKeyColors colors(bool undoStyle, bool enabled, std::optional<EditorKeyTint> tint, bool selected);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
