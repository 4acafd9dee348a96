#pragma once
// Views of other kinds inside the declarative tree:
//
// - `Hosted(view)`: a retained view (a GPUContentView, a custom control …) shown at the frame its
//   node is laid out at. It is a subview of the hosting view (it receives its own touches) but is
//   drawn by its node, in tree order: views drawn after it (a later sibling, an overlay) cover
//   it, and the opacity and render effects around it apply to it.
// - `TextField(placeholder, text, focus)`: a single-line field (the retained TextField hosted),
//   whose text and focus follow the bindings both ways. Given `TextFieldLines{2, 4}` it is a
//   vertical, multi-line field that takes 2 lines and grows with its text up to 4.
// - `SecureField(placeholder, text, keyboard)`: a one-line field that shows a dot for each
//   character it holds, asking for the given keyboard (the digit keypad for codes). What it holds
//   is never logged.
// - `CanvasView(draw)`: immediate drawing in the frame it is offered.
// - `TimelineView(content)`: content rebuilt for every display frame (or at most every
//   `minimumInterval` seconds) from the media time.
// - `GeometryReader(content)`: content built from the size it is offered and its frames.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Canvas;
class View;
enum class KeyboardType;
}  // namespace platform::ui

namespace platform::ui::decl {

AnyView Hosted(std::shared_ptr<ui::View> view);

namespace detail {
/// The retained view a `Hosted` or `TextField` node shows (nullptr for other nodes).
ui::View* hostedRetainedView(Node& node);
}  // namespace detail

/// The lines a text field shows: `min` at first, growing with its text up to `max`.
struct TextFieldLines {
  int min = 1;
  int max = 1;
};

AnyView TextField(std::string placeholder, Binding<std::string> text, std::optional<Binding<bool>> focus = std::nullopt,
                  TextFieldLines lines = {});

AnyView SecureField(std::string placeholder, Binding<std::string> text, ui::KeyboardType keyboard);

AnyView CanvasView(std::function<void(Canvas&, Size)> draw);

AnyView TimelineView(std::function<AnyView(double mediaTime)> content, double minimumInterval = 0);

/// Coordinate spaces a geometry proxy measures frames in.
struct CoordinateSpace {
  enum class Kind { Local, Global, Named };
  Kind kind = Kind::Local;
  std::string name;
  static CoordinateSpace local() { return {}; }
  static CoordinateSpace global() { return {Kind::Global, {}}; }
  static CoordinateSpace named(std::string n) { return {Kind::Named, std::move(n)}; }
};

class GeometryProxy {
 public:
  Size size() const { return size_; }
  /// The reader's frame in `space` (global: the window's coordinates). A name no ancestor
  /// declares measures in the global space.
  Rect frame(const CoordinateSpace& space) const;
  /// Where an anchor's bounds lie in the reader's own space. The reader is built again when it
  /// moves, as when it reads its global frame.
  Rect operator[](const Anchor& anchor) const;

 private:
  friend class GeometryReaderAccess;
  Size size_;
  Rect local_, layout_, global_;
  std::function<std::optional<Rect>(const std::string&)> named_;
  // Set once the content asks where the reader lies (global or named space): only such a
  // content is built again when the reader moves without changing size.
  std::shared_ptr<bool> readsPosition_;
};

/// Fills what it is offered; the content is placed at its top-leading corner.
AnyView GeometryReader(std::function<AnyView(const GeometryProxy&)> content);

}  // namespace platform::ui::decl
