/*
 * Builds a segmented control as a row of buttons over a rounded track. The selection is read once
 * while building, to choose each segment's weight and background, and again through the binding
 * when a segment is tapped.
 */
#include <Platform/UI/Declarative/Picker.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Color.h>

namespace platform::ui::decl {

namespace {

constexpr double kPickerHeight = 32;
constexpr double kPickerInset = 2;
constexpr double kPickerFlipDuration = 0.2;

}  // namespace

AnyView SegmentedPicker(std::vector<std::string> segments, Binding<int> selection) {
  const int selected = selection.get();
  std::vector<AnyView> cells;
  cells.reserve(segments.size());
  // The index is an int to match the binding, so a selection of -1 or one past the end equals no
  // index and leaves every segment plain.
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const bool on = i == selected;
    // The cell is 32 - 2 * 2 = 28 high, which leaves room for the inset above and below; the
    // unbounded width lets the segments share the row.
    auto title = AnyView(Text(segments[static_cast<std::size_t>(i)]))
                     .font(Font::system(13, on ? FontWeight::Semibold : FontWeight::Medium, false))
                     .foregroundColor(Color::black())
                     .lineLimit(1)
                     .frame(FrameBounds{.maxWidth = kInfinity,
                                        .minHeight = kPickerHeight - 2 * kPickerInset,
                                        .maxHeight = kPickerHeight - 2 * kPickerInset});
    auto face = on ? title.background(AnyView(RoundedRectangle(7).fill(Color::whiteColor()))
                                          .shadow(Color::rgb(0, 0, 0, 0.12), 4, 0, 2))
                   : title;
    // The rectangular content shape covers the whole cell, since an unselected one has no
    // background around its title.
    cells.push_back(Button(
                        [selection, i] {
                          // Reads the binding at tap time, not the `selected` captured at build
                          // time, so a tap on the current segment writes nothing and starts no
                          // animation.
                          if (selection.get() == i) return;
                          withAnimation(Animation::easeInOut(kPickerFlipDuration), [&] { selection.set(i); });
                        },
                        face.contentShape(AnyShape(Rectangle())))
                        .buttonStyle(plainButtonStyle())
                        .accessibilityIdentifier("picker.segment." + std::to_string(i)));
  }
  return HStack(std::move(cells), 0)
      .padding(kPickerInset)
      .frame(FrameBounds{.maxWidth = kInfinity, .minHeight = kPickerHeight, .maxHeight = kPickerHeight})
      .background(AnyView(RoundedRectangle(9).fill(Color::rgb(118, 118, 128, 0.12))));
}

}  // namespace platform::ui::decl
